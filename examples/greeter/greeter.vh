g = velk_factory.Greeter('Ann')
g.greet('Bob')
g.name = 'Eve'
g.name
velk_factory.Greeter.made()
[n, s] = velk_factory.countAndSum([1, 2; 3, 4.5])
velk_factory.countAndSum([])
velk_factory.countAndSum('not numbers')
clear

# Objects of the module: construction, members, chaining, object arrays,
# package functions and their console output, describe, VVMs.
a = velk_factory.Adder(int32(1), int32(2))
a.getSum()
a.getSum
velk_factory.Adder().getSum()
velk_factory.Adder(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20).getSum()
c = velk_factory.CppClass(int32(7))
d = c.foo(int32(8))
c.foo(int32(1)).foo(int32(2))
same(c, c)
same(c, d)
same(c, 1)
# Object arrays.
p = [a, velk_factory.Adder(5)]
p(2).getSum()
same(p(1), a)
[a; a]
e = empty('velk_factory.Adder')
# Several outputs.
[s] = velk_factory.SomeTestMethod()
# Package functions; console output comes in order, on its own line.
velk_factory.SomeTestMethod()
velk_factory.testPkgStuff()
velk_factory.testPkgStuff();
t = velk_factory.SomeTestMethod();
t
describe velk_factory.CppClass
# Values held in cells.
k = {a, c};
k{1}.getSum()
# With no variable left, the binding registry is empty.
clear
velk_factory.dumpReg()
# VVMs: a new one is initialized on first use, each has its own objects.
vvm 2
b = velk_factory.Adder(int32(4));
b.getSum()
vvm 1
velk_factory.Adder(int32(9)).getSum()
vvm 2
b.getSum()

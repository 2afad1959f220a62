# exit status: 1
# The Sauce hierarchy and the diamond from the host.
# Objects reach the host under their most derived class, whatever the
# declared type, and a bound object comes back as the same host object.
p = velk_factory.Pasta();
a = velk_factory.Alfredo();
m = velk_factory.Marinara();
p.whoAmI()
a.whoAmI()
m.whoAmI()
m.pureVirtual()
same(m.pureVirtual(), m)
same(a.propertyInAbstractClass, a)
velk_factory.Sauce()
# A heterogeneous array out, and arrays of any shape in, read in element order.
s = a.createSauceArray()
a.getArrayTypes(s)
a.getArrayTypes([m; p; a])
a.getArrayTypes([m, m])
a.getArrayTypes(empty('velk_factory.Sauce'))
m.propertyInAbstractClass = p
# The diamond: every member reaches the one A part and the most derived whoAmI.
x = velk_factory.A();
b = velk_factory.B();
c = velk_factory.C();
d = velk_factory.D();
c.whoAmI()
d.whoAmI()
d.buzz(d)
d.barB(b)
c.bazA(d)
d.fooC(c)
d.fooD(d)
d.wasHidden()
same(d.pureVirtual(), d)
same(b.abstractClassTypedProperty, b)
d.adaptedPropertyInAbstractClass
d.buzz(empty('velk_factory.A'))
# "handwrapped" makes a new object of the class its index names.
velk_factory.D.handwrapped(int32(1))
velk_factory.D.handwrapped(int32(2))
velk_factory.D.handwrapped(int32(3))
velk_factory.D.handwrapped(int32(0))
h = velk_factory.D.handwrapped(int32(2));
h.barA(h)

# A tour of the velk_factory module, driven the way a host user drives it.
# Run it with:  build/default/bin/velk-host examples/tour.vh

# Adder: one class, 21 constructors that differ only in their number of
# inputs (0 to 20), and the const member getSum.  Numbers are converted to
# the declared input type (int32) by the host.
a = velk_factory.Adder(1, 2, 3)
a.getSum()
a.getSum                 # no parentheses: a property of that name, else the method
velk_factory.Adder().getSum()
b = velk_factory.Adder(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20);
b.getSum()

# Several objects make an object array; x(i) takes one out again.
pair = [a, b]
pair(2).getSum()
same(pair(1), a)
none = empty('velk_factory.Adder')

# CppClass is written directly on the host interfaces: "foo" answers a new
# object every time.
c = velk_factory.CppClass(int32(7))
d = c.foo(int32(8))
same(c, d)
same(c, c)

# The package functions; the module's console output comes in order.
velk_factory.SomeTestMethod()
velk_factory.testPkgStuff()

# Objects reach the host under their most derived class, whatever the
# declared type; an array of sauces goes out as one heterogeneous array.
m = velk_factory.Marinara();
m.whoAmI()
s = velk_factory.Alfredo().createSauceArray();
velk_factory.Alfredo().getArrayTypes(s)

# Shared ownership: the holder keeps the very host object it was given.
d = velk_factory.SharedDerived();
d.setSharedDerivedPtr(d)
same(d.getSharedDerivedRef(), d)

# Every built-in type crosses as a property and through get/set methods of
# the top-level class VelkFactoryBuiltInTester.
t = VelkFactoryBuiltInTester();
t.Uchar = uint8(255)
t.getUchar()

# Constructors of doubles (Ctor takes 0 to 10, Signatures1 1 to 20, both adding
# them from the first to the last), a method of three inputs, three outputs.
velk_factory.Ctor(1, 2, 3).value
velk_factory.Signatures1(1e16, -1e16, 1).method3(1, 2, 3)
[x, y, z] = velk_factory.Signatures2().multiReturn()

# Releasing the variables releases the objects: the binding registry that
# "dumpReg" prints is empty again.
clear
velk_factory.dumpReg()

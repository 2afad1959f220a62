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

# Releasing the variables releases the objects: the binding registry that
# "dumpReg" prints is empty again.
clear
velk_factory.dumpReg()

# exit status: 1
# Every bad statement gives one error line and the script goes on.
# Statements that do not parse name their line and column.
x = [1, 2
y = (1)
z = 'open
w = "open
v = 1 2
u = 1 + 2
t = -y
3 = x
[a, 1] = f()
vvm zero
clear 3
# Names that do not resolve.
nothing
nothing(1)
velk_factory.NoSuchClass()
velk_factory.noSuchFunction()
NoSuchTopLevelClass()
empty('velk_factory.NoSuch')
# Wrong argument counts and types.
velk_factory.SomeTestMethod(1)
velk_factory.Adder(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21)
velk_factory.Adder('one')
velk_factory.CppClass("seven")
int32(1, 2)
zeros(2)
zeros(-1, 2)
strings(3)
logical(NaN)
empty(3)
# Members and objects of the wrong kind.
a = velk_factory.Adder(int32(1));
c = velk_factory.CppClass(int32(2));
a.noSuchMethod()
a.noSuchName
a.getSum(1)
c.foo(a)
c.foo(int32(1), int32(2))
velk_factory.Adder.getSum()
x = 5;
x.getSum()
x.prop = 3
# The host's exception family: the message ID and its text.
e = empty('velk_factory.CppClass');
e.foo(int32(1))
# Outputs and values.
[p, q] = velk_factory.SomeTestMethod()
[p, q] = 3
y = velk_factory.testPkgStuff()
# Indexing and concatenation.
x(0)
x(2)
x(1.5)
x{1}
[1, 'a']
[1, 2; 3]
[a, 1]
[a, c]
{1, 2; 3}
# After terminate the package is gone from that VVM only.
vvm 3
terminate
velk_factory.Adder()
describe velk_factory
vvm 1
velk_factory.Adder(int32(2)).getSum()
# After all of this the script still runs.
x

# exit status: 1
# The signature matrix velk_factory.Signatures1 from the host: constructors,
# factories, static, member, const, void and adapted cells of 0 to 20 doubles.
s = velk_factory.Signatures1(1e16, -1e16, 1)
t = velk_factory.Signatures1(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20)
f = velk_factory.Signatures1('any text', 1, 2)
n = velk_factory.Signatures1()
# A method of K doubles answers K; a void one shows nothing.
velk_factory.Signatures1.staticMethod0()
velk_factory.Signatures1.staticMethod3(NaN, -Inf, 0)
velk_factory.Signatures1.staticMethod20(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20)
velk_factory.Signatures1.staticVoidMethod2(1, 2)
s.method0()
s.method1(1)
t.method20(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20)
f.constMethod7(1, 2, 3, 4, 5, 6, 7)
n.voidMethod5(1, 2, 3, 4, 5)
n.constVoidMethod0()
s.adaptedMethod0()
s.adaptedMethod19(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19)
# The object of a member or adapted cell must be there.
e = empty('velk_factory.Signatures1');
e.method2(1, 2)
e.adaptedMethod1(1)
# A cell takes exactly its inputs.
velk_factory.Signatures1.staticMethod2(1)
clear

# exit status: 1
# velk_factory.Signatures2: each method answers a constant.
s = velk_factory.Signatures2();
s.noexceptMethod()
s.longMethod(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50)
x = s.multiReturn()
[a, b] = s.multiReturn()
[a, b, c] = s.multiReturn()
s.lambdaMethod()
s.bindMethod()
# A missing object, too few inputs.
e = empty('velk_factory.Signatures2');
e.bindMethod()
s.longMethod(1)

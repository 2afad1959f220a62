# Literals, builders, conversions, indexing and every display form of values.
# exit status: 1
# Numbers: double scalars, shown as the shortest text that reads back.
3
0.1
-2.5
1e16
Inf
-Inf
NaN
x = 1e-7
true
false
# Other numeric classes show their class; singles their shortest float text.
int8(-3.7)
int16(40000)
int32(5)
int64(-9007199254740993)
uint8(-1)
uint16(65535.5)
uint32(4294967295)
uint64(18446744073709551615)
int64(uint64(18446744073709551615))
single(0.1)
single(1e39)
double(int32(7))
logical(0)
logical(-2)
# Text.
'abc'
''
'it''s'
"abc"
"say ""hi"""
s = strings("a", missing, 'b')
strings(missing)
strings()
# Arrays and cells.
m = [1, 2; 3, 4]
[int32(1), int32(-2)]
[true, false; false, true]
[int8(1), 2.5]
[]
zeros(2, 3)
zeros(0, 3)
{'a'; 'b'}
{1, "two", 'three', [], {}}
{}
cell(2, 1)
# Indexing from 1, column by column.
m(2)
m(4)
s(2)
s(3)
'xyz'(3)
c = {'a', int32(7); [1, 2], {}};
c{3}
c(3)
c{2}
c{4}
# A ';' shows nothing; clear releases variables.
q = 5;
q
clear q
clear
m

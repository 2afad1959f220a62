# exit status: 1
# BasicA, BasicB and BasicTree from the host: plain classes bound by their
# address, every value kind, string lists and a tree with missing children.
a = velk_factory.BasicA();
a.getChar()
a.getA()
a.setChar('xyz')
a.getChar()
a.setFloat(0.1)
a.getFloat()
a.intProp = int32(-5)
a.getInt()
a.setBool(2)
a.boolProp
a.setUStringConstRef(int32(3))
a.getUString()
a.setUStringConstRef(int32(-1))
a.getUString()
a.setStringCollection({'A'; 'B'; 'A'})
a.getStringCollection()
a.setStringCollection(1)
a.setCharPtr('pointer')
a.stringProp = 'string'
a.getCharPtr()
a.getString()
o = velk_factory.BasicA();
a.setA(o)
same(a.getA(), o)
same(a.aProp, o)
# BasicB: lists out by reference and by value, in as vectors and sets.
b = velk_factory.BasicB();
b.shoppingList()
b.unicodeByValue()
b.replaceUnicodeVersion({'b'; 'a'; 'b'})
b.unicodeVersion()
b.replaceWithSet({'b'; 'a'})
b.unicodeVersion()
b.replaceWithSet({'a'; 'b'; 'a'})
b.unicodeVersion()
a.bProp = b
same(a.getB(), b)
# The count of BasicA objects, read by BasicA and by BasicB alike.
velk_factory.BasicA.count()
b.instances()
# BasicTree: out-of-range lookups and null entries answer empty arrays.
t = velk_factory.BasicTree(int32(1));
c = velk_factory.BasicTree(int32(2));
t.getChild(int32(0))
t.append(c)
t.append(empty('velk_factory.BasicTree'))
t.append(t)
same(t.getChild(int32(0)), c)
t.getChild(int32(1))
same(t.getChild(int32(2)), t)
t.getChild(int32(3))
c.append(t)
t.clear()
t.getChild(int32(0))
c.getChild(int32(0))

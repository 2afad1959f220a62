# exit status: 1
# Graph and tree nodes, Week and Prop from the host.
# Links hold the node they point at; reading a link gives the same object.
a = velk_factory.BinaryGraphNode();
b = velk_factory.BinaryGraphNode();
a.left
a.left = b
same(a.left, b)
same(a.getLeft(), b)
a.setId(int32(7))
a.getId()
a.id
a.left = empty('velk_factory.BinaryGraphNode')
a.left
# Tree nodes: the derived class has an id and inherits the links.
t = velk_factory.TreeNodeBase();
d = velk_factory.TreeNodeDerived();
d.id
d.id = int32(12)
d.id
d.setLeft(t)
same(d.left, t)
t.right
# Week: a day crosses as the text of its name.
w = velk_factory.Week();
w.describe('Monday')
w.describe('Sunday')
w.dayFromDate(int32(13))
w.dayFromDate(int32(-1))
w.describe('monday')
# Prop: one integer behind every property.
p = velk_factory.Prop();
p.Int
p.Char
p.index
p.Bool = true
p.Int
p.index = int32(10)
p.Int
p.setOnly = -3.9
p.Int
p.allocator
p.bConst
p.tossCookies('abcdefghij')

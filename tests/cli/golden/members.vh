# exit status: 1
# Properties, chained calls, detached objects and classes in nested namespaces.
# A call's result can be followed by further members.
c = velk_factory.Container()
i = c.find(uint64(2))
c.find(uint64(2)).getName()
c.find(uint64(10))
same(i, c.find(uint64(2)))
# Deleting the native object detaches the host object.
c.scuttle(uint64(2))
i
i.getName()
velk_factory.Item.getCount()
# Properties: obj.name reads, obj.name = EXPR writes (and shows nothing).
p = velk_factory.Prop()
p.Int = 42
p.Int
p.getInt()
p.getInt
p.Char = 'abc'
p.Char
p.Bool = true
p.Bool
p.aConst
p.Ptr = p
same(p.Ptr, p)
p.Ptr.Int
p.aConst = 3
p.setOnly = 2.5
p.setOnly
p.Int = 'x'
p.nosuch = 1
p.tossCookies()
# Errors the module raises: its message IDs and their texts.
p.tossCookies('abc')
p.tossCookies('abcdefg')
p.tossCookies('long enough text')
p.Ptr = empty('velk_factory.Prop')
# Nested namespaces are dotted; static methods are named by their class.
x = velk_factory.P1.C1()
x.normal('hello')
x.normal('')
y = velk_factory.P1.P2.C2()
z = x.cross(y)
same(y, z)
y.cross(velk_factory.P3.C3()).cross(x)
velk_factory.P1.C1.staticCall()
velk_factory.P1.P2.C2.staticCall
velk_factory.P3.C3.staticCall()
x.cross(empty('velk_factory.P1.P2.C2'))
# An object of another class is refused by the host.
x.cross(velk_factory.P3.C3())
velk_factory.NP1.NP2.N1()

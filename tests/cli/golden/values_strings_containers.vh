# exit status: 1
# Values, strings and containers from the host: VFDT and VFVT, VectorStringIO,
# BasicTypes and Person, Item and Container.

# VFDT is built from X, Str and Num; its integer fields start at 0.
d = velk_factory.VFDT(2.5, 'abc', int32(7))
d.X
d.Str
d.Num
d.v32
d.uv64
d.Str2
# "v8" is one character; the character 0 reads back as the empty char array.
d.v8
d.v8 = 'A'
d.v8
# Each integer property has its own width; "Str" and "Str2" are separate.
d.v16 = int16(-32768)
d.v16
d.uv8 = uint8(255)
d.uv8
d.uv64 = uint64(18446744073709551615)
d.uv64
d.X = -0.125
d.X
d.Str2 = 'second text'
d.Str2
d.Str

# VFVT is a value class: each read of "vfvt" is a new host object holding a
# copy, so changing one copy changes neither the others nor the VFDT.
v = d.vfvt
w = d.vfvt
same(v, w)
v.x
v.x = int32(99)
v.x
w.x
d.vfvt.x
# A write copies the value in: later changes to the source stay out.
d.vfvt = v
v.x = int32(1)
d.vfvt.x
# Writing takes the first element of an array; an empty array holds no VFVT.
d.vfvt = [v, w]
d.vfvt.x
d.vfvt = empty('velk_factory.VFVT')
d.vfvt.x

# "vector" holds further VFVTs and is copied deeply both ways; it reads as a
# column of new host objects.
v.vector
v.vector = [w, v]
e = v.vector
e(1).x
e(2).x
e(2).vector
same(e(1), w)
w.x = int32(-5)
e = v.vector;
e(1).x
# An empty array empties it.
v.vector = empty('velk_factory.VFVT')
v.vector

# VectorStringIO: a vector of texts through two methods (order and repeats
# kept) and a sorted set of texts through "stringSet".
io = velk_factory.VectorStringIO()
io.getStringContainer()
io.stringSet
io.setStringContainer({'b', 'a', 'b'})
io.getStringContainer()
# A host string array works too; its missing elements are skipped.
io.setStringContainer(strings("s1", missing, "s3"))
io.getStringContainer()
io.setStringContainer({})
io.getStringContainer()
# The set sorts by UTF-16 code units and refuses a repeated text.
io.stringSet = strings("b", "é", "a", "B")
io.stringSet
io.stringSet = {'x', 'y', 'x'}
io.stringSet
# A cell element that is no text raises an error naming its index (counted
# from 0), and the object keeps its collections.
io.stringSet = {'x', 2}
io.setStringContainer({[], 'x'})
io.getStringContainer()
io.stringSet

# BasicTypes starts at 500: UseInt adds (wrapping at 32 bits), UseIntConstRef
# sets the value to its input plus 1.
b = velk_factory.BasicTypes()
b.UseInt(int32(7))
b.UseInt(int32(7))
b.UseIntConstRef(int32(10))
b.UseIntConstRef(int32(2147483647))
b.UseInt(int32(-1))
# hasMultipleElements counts the elements, whatever the shape and class.
b.hasMultipleElements(5)
b.hasMultipleElements('ab')
b.hasMultipleElements(zeros(3, 0))
b.hasMultipleElements({1; 2})
b.hasMultipleElements(b)
b.IReturnAny()

# Person by pointer answers the host object of its argument; by reference and
# by const reference it answers a new copy in a new host object each time.
p = velk_factory.Person()
q = velk_factory.Person()
r = p.UsePersonPtr(q)
same(r, q)
s = p.UsePersonRef(q)
same(s, q)
t = p.UsePersonConstRef(q)
u = p.UsePersonConstRef(q)
same(t, u)
# A missing Person is refused before anything changes, by pointer too.
p.UsePersonPtr(empty('velk_factory.Person'))
p.UsePersonRef(empty('velk_factory.Person'))

# A Container holds five Items; the counters count live objects.
c = velk_factory.Container()
velk_factory.Container.getCount()
velk_factory.Item.getCount()
# "find" binds an item to one host object: the same index gives it again.
i = c.find(uint64(0))
i.getName()
same(i, c.find(uint64(0)))
c.find(uint64(4)).getName()
# "scuttle" deletes an item: its host object becomes invalid, later indices
# drop by one.
c.scuttle(uint64(0))
i
c.find(uint64(0)).getName()
velk_factory.Item.getCount()
# An index at or beyond the count is refused and changes nothing.
c.find(uint64(4))
c.scuttle(uint64(7))
c.find(uint64(3)).getName()
# An Item the host constructs has no name.
n = velk_factory.Item()
n.getName()
velk_factory.Item.getCount()
# Releasing the container keeps its items: a held one stays valid.
k = c.find(uint64(1))
clear c
velk_factory.Container.getCount()
k
k.getName()
velk_factory.Item.getCount()
velk_factory.Item.reset()
velk_factory.Item.getCount()

# exit status: 1
# Shared ownership through Boost (SharedBase, SharedDerived) and standard
# (StdSharedBase, StdSharedDerived) shared pointers.
# Ids: one counter per family, from 0 in a fresh process.
a = velk_factory.SharedBase();
d = velk_factory.SharedDerived();
t = velk_factory.StdSharedDerived();
a.id
d.id
t.id
d.id = int32(7)
# The holders start empty in every form.
a.getSharedBase()
a.getSharedBaseRef()
d.getSharedDerivedPtrConstRef()
# Stored in one form, read in another: the very host object.
a.setSharedBasePtr(d)
a.getSharedBaseRef()
same(a.getSharedBaseConstRef(), d)
d.getSharedDerived()
# The derived object answers the base members; clone gives a base object.
c = d.clone();
c.id
same(c, d)
# child and children share their objects and keep their classes.
a.child = d
same(a.child, d)
a.child = a
same(a.child, d)
a.children = [c, d]
a.children
a.children = empty('velk_factory.SharedBase')
a.children
# The standard family has holders of its own.
s = velk_factory.StdSharedBase();
s.getSharedBase()
s.setSharedBaseRef(s)
same(s.getSharedBasePtr(), s)
same(a.getSharedBase(), d)
# A reference needs an object; getNewInstance's object has no shared owner.
a.setSharedBaseRef(empty('velk_factory.SharedBase'))
a.getNewInstance()
s.getNewInstance()
describe velk_factory.StdSharedDerived

# exit status: 1
# velk_factory.Ctor: constructors of 0 to 10 doubles and two factories.
velk_factory.Ctor().value
velk_factory.Ctor(2.5).value
velk_factory.Ctor(1, 2, 3).getValue()
velk_factory.Ctor(1e16, 1, -1e16).value
velk_factory.Ctor(1, 2, 3, 4, 5, 6, 7, 8, 9, 10).value
velk_factory.Ctor('4', 10).value
velk_factory.Ctor('  3 apples', 9).value
velk_factory.Ctor('none', 5).value
velk_factory.Ctor('0', 0).value
velk_factory.Ctor('2', 1, 3).value
velk_factory.Ctor('99999999999', 2147483647).value
# Free functions bound as instance methods.
c = velk_factory.Ctor(-2.9);
c.getAdaptedValue()
velk_factory.Ctor(3e9).getAdaptedValue()
velk_factory.Ctor(NaN).getAdaptedValue()
c.isa('Cat')
c.isa('cat')
c.disp()
velk_factory.Ctor.disp()
# "value" is read-only; methods need a Ctor.
c.value = 1
e = empty('velk_factory.Ctor');
e.getValue()

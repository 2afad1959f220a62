# exit status: 1
# VelkFactoryBuiltInTester: a top-level class, one property and a get/set
# pair per built-in type, by value and by const reference.
t = VelkFactoryBuiltInTester();
t.Char
t.Uchar
t.Double
t.Single
t.String
t.CString3
# Every row at the limits of its width; the Cref twin reads the same field.
t.Short = int16(-32768)
t.getShortCref()
t.setIntCref(int32(2147483647))
t.Int
t.Long = int32(-2147483648)
t.LongCref
t.setHuge(int64(-9223372036854775808))
t.getHugeCref()
t.UcharCref = uint8(255)
t.getUchar()
t.Ushort = uint16(65535)
t.UshortCref
t.Uint = uint32(4294967295)
t.getUint()
t.getUlongCref()
t.setUlong(uint32(4294967295))
t.Ulong
t.UhugeCref = uint64(18446744073709551615)
t.getUhuge()
# Singles round as floats and come back as doubles of their value.
t.Single = single(0.1)
t.getSingleCref()
t.setDouble(-0.1)
t.DoubleCref
# A character is the first character of a text; NUL reads as the empty text.
t.setChar('xyz')
t.CharCref
t.Char = ''
t.getChar()
# Strings keep every character; the four C-string forms share one text.
t.StringCref = 'forty characters of text in one string!!'
t.getString()
t.setCString2('abc')
t.getCString()
t.CString1
# A missing object, a value of the wrong type.
t.getInt(1)
e = empty('VelkFactoryBuiltInTester');
e.getInt()
t.Int = 'seven'

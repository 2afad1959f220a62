// Text: extractStdStringVector and createStringCell of 1 ... 10^6 strings,
// the string data types' conversions from a host value, each next to a
// plain copy loop over the same data (UTF-16 code units to UTF-8 strings,
// and back).  The summary prints ns per element and per byte and the ratio
// to the copy loop.
#include "bench_main.hpp"

#include <velk/factory/data_types.hpp>
#include <velk/factory/host_strings.hpp>

#include <velk/cos.hpp>
#include <zx/host_arrays.hpp>
#include <zx/zx_array.hpp>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace bench {

namespace {

namespace zx = velk_host::zx;

// Element i: 16 characters, every eighth string with two non-ASCII ones.
std::u16string text16(std::size_t i) {
    std::u16string t = u"element-";
    std::u16string digits;
    for (std::size_t k = 0; k < 8; ++k, i /= 10) digits.insert(digits.begin(), static_cast<char16_t>(u'0' + i % 10));
    t += digits;
    if (i % 8 == 0) {
        t[0] = u'\u00e9';
        t[1] = u'\u20ac';
    }
    return t;
}

void appendUtf8(std::string& out, char16_t const* p, std::size_t n) {
    for (std::size_t k = 0; k < n; ++k) {
        std::uint32_t c = p[k];
        if (c >= 0xD800 && c < 0xDC00 && k + 1 < n && p[k + 1] >= 0xDC00 && p[k + 1] < 0xE000)
            c = 0x10000 + ((c - 0xD800) << 10) + (p[++k] - 0xDC00);
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (c >> 18)));
            out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
}

void appendUtf16(std::u16string& out, std::string const& s) {
    auto const* p = reinterpret_cast<unsigned char const*>(s.data());
    std::size_t const n = s.size();
    for (std::size_t k = 0; k < n;) {
        std::uint32_t c = p[k];
        std::size_t len = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        if (k + len > n) len = 1;
        if (len == 2) c = ((c & 0x1F) << 6) | (p[k + 1] & 0x3F);
        if (len == 3) c = ((c & 0x0F) << 12) | ((p[k + 1] & 0x3F) << 6) | (p[k + 2] & 0x3F);
        if (len == 4) c = ((c & 0x07) << 18) | ((p[k + 1] & 0x3F) << 12) | ((p[k + 2] & 0x3F) << 6) | (p[k + 3] & 0x3F);
        k += len;
        if (c >= 0x10000) {
            out.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(c));
        }
    }
}

// An N-by-1 cell of char arrays, and the same texts as UTF-8.
struct Data {
    explicit Data(std::size_t n) : cell(matrix::zxCreateCellMatrix(n, 1)) {
        utf8.reserve(n);
        for (std::size_t i = 0; i < n; ++i) {
            std::u16string const t = text16(i);
            matrix::zxSetCell(cell.get(), i, zx::createCharArray(t));
            std::string u;
            appendUtf8(u, t.data(), t.size());
            utf16Bytes += 2 * t.size();
            utf8Bytes += u.size();
            utf8.push_back(std::move(u));
        }
    }
    velk_host::Value cell;
    std::vector<std::string> utf8;
    std::size_t utf8Bytes = 0;
    std::size_t utf16Bytes = 0;
};

// Small collections are handled several times per iteration, so that the
// timer's own cost (and the pauses for freeing results) stays out of the
// figures: n counts every element one iteration handled.
std::size_t repeatsFor(std::size_t n) { return n >= 4096 ? 1 : 4096 / n; }

void finish(benchmark::State& state, std::size_t elements, std::size_t bytes) {
    state.counters["n"] = static_cast<double>(elements);
    state.counters["bytes"] = static_cast<double>(bytes);
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(elements));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes));
}

// Frees the host arrays an iteration made, outside the timed part.
void release(benchmark::State& state, std::vector<zxArray*>& made, zxArray const* keep = nullptr) {
    state.PauseTiming();
    for (zxArray* a : made)
        if (a != keep) matrix::destroyArray(a);
    made.clear();
    state.ResumeTiming();
}

void extract(benchmark::State& state) {
    setup();
    Data const d(static_cast<std::size_t>(state.range(0)));
    std::size_t const reps = repeatsFor(d.utf8.size());
    for (auto _ : state) {
        for (std::size_t r = 0; r < reps; ++r) {
            std::vector<std::string> v = velk::factory::extractStdStringVector(d.cell.get());
            benchmark::DoNotOptimize(v.data());
        }
    }
    finish(state, reps * d.utf8.size(), reps * d.utf16Bytes);
}

// The same texts out of the same char arrays, with a plain encoding loop.
void extractBaseline(benchmark::State& state) {
    setup();
    Data const d(static_cast<std::size_t>(state.range(0)));
    std::size_t const n = d.utf8.size();
    std::size_t const reps = repeatsFor(n);
    for (auto _ : state) {
        for (std::size_t r = 0; r < reps; ++r) {
            std::vector<std::string> v;
            v.reserve(n);
            for (std::size_t i = 0; i < n; ++i) {
                zxArray const* e = zx::cellElement(d.cell.get(), i);
                std::string s;
                appendUtf8(s, static_cast<char16_t const*>(e->data), zx::numberOfElements(e));
                v.push_back(std::move(s));
            }
            benchmark::DoNotOptimize(v.data());
        }
    }
    finish(state, reps * n, reps * d.utf16Bytes);
}

void create(benchmark::State& state) {
    setup();
    Data const d(static_cast<std::size_t>(state.range(0)));
    std::size_t const reps = repeatsFor(d.utf8.size());
    std::vector<zxArray*> made;
    made.reserve(reps);
    for (auto _ : state) {
        for (std::size_t r = 0; r < reps; ++r) made.push_back(velk::factory::createStringCell(d.utf8));
        release(state, made);
    }
    finish(state, reps * d.utf8.size(), reps * d.utf8Bytes);
}

// The same UTF-8 texts into UTF-16 strings, with a plain decoding loop.
void createBaseline(benchmark::State& state) {
    setup();
    Data const d(static_cast<std::size_t>(state.range(0)));
    std::size_t const n = d.utf8.size();
    std::size_t const reps = repeatsFor(n);
    for (auto _ : state) {
        for (std::size_t r = 0; r < reps; ++r) {
            std::vector<std::u16string> v;
            v.reserve(n);
            for (std::string const& s : d.utf8) {
                std::u16string t;
                appendUtf16(t, s);
                v.push_back(std::move(t));
            }
            benchmark::DoNotOptimize(v.data());
        }
    }
    finish(state, reps * n, reps * d.utf8Bytes);
}

// The string vector data type's conversion from "any" (a cell of char arrays).
void vectorConversion(benchmark::State& state) {
    setup();
    Data const d(static_cast<std::size_t>(state.range(0)));
    std::size_t const reps = repeatsFor(d.utf8.size());
    velk::factory::VelkFactoryStringVector::Conversion conversion;
    std::vector<zxArray*> made;
    made.reserve(reps);
    for (auto _ : state) {
        for (std::size_t r = 0; r < reps; ++r)
            made.push_back(conversion.convert(velk::COSValue::fromArray(d.cell.get())).array());
        release(state, made, d.cell.get());
    }
    finish(state, reps * d.utf8.size(), reps * d.utf16Bytes);
}

std::u16string textOfLength(std::size_t n) {
    std::u16string t;
    for (std::size_t i = 0; t.size() < n; ++i) t += text16(i);
    t.resize(n);
    return t;
}

// The string scalar data type's conversion of one char array of n characters.
void scalarConversion(benchmark::State& state) {
    setup();
    std::size_t const n = static_cast<std::size_t>(state.range(0));
    std::size_t const reps = repeatsFor(n);
    velk_host::Value const chars(zx::createCharArray(textOfLength(n)));
    velk::factory::VelkFactoryString::Conversion conversion;
    std::vector<zxArray*> made;
    made.reserve(reps);
    for (auto _ : state) {
        for (std::size_t r = 0; r < reps; ++r)
            made.push_back(conversion.convert(velk::COSValue::fromArray(chars.get())).array());
        release(state, made, chars.get());
    }
    finish(state, reps * n, reps * 2 * n);
}

// The plain copy of the same code units.
void scalarBaseline(benchmark::State& state) {
    setup();
    std::size_t const n = static_cast<std::size_t>(state.range(0));
    std::size_t const reps = repeatsFor(n);
    velk_host::Value const chars(zx::createCharArray(textOfLength(n)));
    for (auto _ : state) {
        for (std::size_t r = 0; r < reps; ++r) {
            zxArray const* a = chars.get();
            std::u16string copy(static_cast<char16_t const*>(a->data), zx::numberOfElements(a));
            benchmark::DoNotOptimize(copy.data());
        }
    }
    finish(state, reps * n, reps * 2 * n);
}

#define VELK_TEXT_BENCH(fn, name) \
    BENCHMARK(fn)->Name(name)->RangeMultiplier(10)->Range(1, 1000000)->Unit(benchmark::kMicrosecond)
VELK_TEXT_BENCH(extract, "text/extractStdStringVector");
VELK_TEXT_BENCH(extractBaseline, "text/extractStdStringVector_baseline");
VELK_TEXT_BENCH(create, "text/createStringCell");
VELK_TEXT_BENCH(createBaseline, "text/createStringCell_baseline");
VELK_TEXT_BENCH(vectorConversion, "text/VelkFactoryStringVector_convert");
VELK_TEXT_BENCH(extractBaseline, "text/VelkFactoryStringVector_convert_baseline");
VELK_TEXT_BENCH(scalarConversion, "text/VelkFactoryString_convert");
VELK_TEXT_BENCH(scalarBaseline, "text/VelkFactoryString_convert_baseline");

}  // namespace

}  // namespace bench

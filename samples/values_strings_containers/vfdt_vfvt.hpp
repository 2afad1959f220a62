// VFDT and VFVT: typed properties and a value class.
//
// VFVT is a value: every time one crosses to or from the host it is copied
// (its vector deeply), and it never enters the binding registry.  VFDT is a
// handle class with thirteen properties, the last of which holds a VFVT.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <string>
#include <utility>
#include <vector>

class VFVT {
public:
    VFVT() = default;
    // Copies and destruction walk the nesting in a loop, not by recursion, so
    // that values nested to any depth are copied and destroyed alike.
    VFVT(VFVT const& other);
    VFVT(VFVT&&) noexcept = default;
    VFVT& operator=(VFVT const& other);
    VFVT& operator=(VFVT&&) noexcept = default;
    ~VFVT();

    std::int32_t getX() const { return x; }
    void setX(std::int32_t value) { x = value; }
    std::vector<VFVT> const& getVector() const { return vector; }
    // The elements become copies of the given ones.
    void setVector(std::vector<VFVT> const& values) { vector = values; }

    std::int32_t x = 10;
    std::vector<VFVT> vector;
};

// Each copied value gets its own vector filled with values that hold only the
// integers; the pairs of values whose vectors are still to copy wait on a list.
inline VFVT::VFVT(VFVT const& other) : x(other.x) {
    if (other.vector.empty()) return;
    std::vector<std::pair<VFVT const*, VFVT*>> pending{{&other, this}};
    while (!pending.empty()) {
        auto const [from, to] = pending.back();
        pending.pop_back();
        to->vector.resize(from->vector.size());  // sized once: its elements stay where they are
        for (std::size_t i = 0; i < from->vector.size(); ++i) {
            to->vector[i].x = from->vector[i].x;
            if (!from->vector[i].vector.empty()) pending.emplace_back(&from->vector[i], &to->vector[i]);
        }
    }
}

inline VFVT& VFVT::operator=(VFVT const& other) {
    if (this != &other) *this = VFVT(other);  // copied first: other may be nested in this value
    return *this;
}

// The nested values are taken out level by level; each element destroyed
// here holds no vector of its own any more.
inline VFVT::~VFVT() {
    if (vector.empty()) return;
    std::vector<VFVT> pending = std::move(vector);
    while (!pending.empty()) {
        std::vector<VFVT> inner = std::move(pending.back().vector);
        pending.pop_back();
        if (pending.empty()) {
            pending = std::move(inner);
            continue;
        }
        try {
            pending.reserve(pending.size() + inner.size());
        } catch (std::bad_alloc const&) {
            continue;  // without memory, `inner` takes its elements along, each taking itself apart the same way
        }
        for (VFVT& v : inner) pending.push_back(std::move(v));
    }
}

class VFDT {
public:
    // X, Str (up to its terminating zero) and Num.
    VFDT(double x, char* str, int num);

    double getX() const { return x_; }
    void setX(double value) { x_ = value; }
    char const* getStr() { return str_.c_str(); }
    // Copied up to the terminating zero.
    void setStr(char const* text) { str_ = text; }
    int getNum() const { return num_; }
    void setNum(int value) { num_ = value; }
    signed char getV8() const { return v8_; }
    void setV8(signed char value) { v8_ = value; }
    short getV16() const { return v16_; }
    void setV16(short value) { v16_ = value; }
    int getV32() const { return v32_; }
    void setV32(int value) { v32_ = value; }
    std::int64_t getV64() const { return v64_; }
    void setV64(std::int64_t value) { v64_ = value; }
    unsigned char getUV8() const { return uv8_; }
    void setUV8(unsigned char value) { uv8_ = value; }
    unsigned short getUV16() const { return uv16_; }
    void setUV16(unsigned short value) { uv16_ = value; }
    unsigned int getUV32() const { return uv32_; }
    void setUV32(unsigned int value) { uv32_ = value; }
    std::uint64_t getUV64() const { return uv64_; }
    void setUV64(std::uint64_t value) { uv64_ = value; }
    std::string const& getStr2() { return str2_; }
    void setStr2(std::string const& value) { str2_ = value; }
    VFVT getVfvt() const { return vfvt_; }
    // The nested value takes the given one's integer and vector.
    void setVfvt(VFVT value) {
        vfvt_.x = value.x;
        vfvt_.vector = value.vector;
    }

private:
    double x_;
    std::string str_;
    std::string str2_;
    int num_;
    // The integer fields start at 0.
    signed char v8_ = 0;
    short v16_ = 0;
    int v32_ = 0;
    std::int64_t v64_ = 0;
    unsigned char uv8_ = 0;
    unsigned short uv16_ = 0;
    unsigned int uv32_ = 0;
    std::uint64_t uv64_ = 0;
    VFVT vfvt_;
};

// VectorStringIO: carries collections of text across the host boundary, a
// vector of UTF-8 strings through two methods and a set of UTF-16 strings
// through a property.  It stores what it is given and nothing more.
#pragma once

#include <set>
#include <string>
#include <vector>

class VectorStringIO {
public:
    // Both collections hold "element_1" and "element_2".
    VectorStringIO();

    std::vector<std::string> const& getStringContainer();
    // The container becomes an element-by-element copy of strings.
    void setStringContainer(std::vector<std::string>& strings);
    std::set<std::u16string> const& getStringSet();
    // The set becomes a copy of strings.
    void setStringSet(std::set<std::u16string>& strings);

private:
    std::vector<std::string> container_;
    std::set<std::u16string> set_;
};

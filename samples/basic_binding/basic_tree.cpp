/*
 * Stores child pointers as given, returns them by index, and empties a whole graph of nodes in two
 * passes, collecting first and clearing second.
 */
#include "basic_binding/basic_tree.hpp"

#include <cstddef>
#include <unordered_set>

BasicTree* BasicTree::getChild(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= children.size()) return nullptr;
    return children[static_cast<std::size_t>(index)];
}

void BasicTree::append(BasicTree* child) { children.push_back(child); }

void BasicTree::clear() {
    // Every node reached, breadth first, before any list is emptied.
    std::vector<BasicTree*> reached{this};
    std::unordered_set<BasicTree const*> seen{this};
    // Indexed because push_back may reallocate the vector during the walk, which would invalidate
    // iterators.
    for (std::size_t i = 0; i < reached.size(); ++i)
        for (BasicTree* child : reached[i]->children)
            if (child && seen.insert(child).second) reached.push_back(child);
    for (BasicTree* node : reached) node->children.clear();
}

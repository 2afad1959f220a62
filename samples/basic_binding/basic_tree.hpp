// BasicTree: a node whose children are plain pointers that may be null.  A
// node owns none of its children; the same node may be listed more than once,
// and a node may list itself or one of its ancestors.
//
// The nodes belong to the native side: the host's release of an instance
// only unbinds the node, and nothing in the module deletes one.
#pragma once

#include <velk/factory/wrappable.hpp>

#include <vector>

class BasicTree : public velk::factory::full::Wrappable {
public:
    explicit BasicTree(int value) : value(value) {}

    // The entry at index (null itself, possibly); null outside 0 .. size - 1.
    BasicTree* getChild(int index);
    // Appends the child, null included.
    void append(BasicTree* child);
    // Empties the list of every node reachable from this one (this one
    // included), each node once: null entries are skipped and a cycle ends
    // where it meets a node reached already.  No node is deleted.
    void clear();

private:
    [[maybe_unused]] int value;  // stored, shown by no member
    std::vector<BasicTree*> children;
};

#pragma once
// A free list of list nodes that grows by whole blocks and never gives
// memory back, so list traffic in the event loop almost never allocates.
#include <cstdint>
#include <vector>

constexpr int32_t kNodePoolBlockNodes = 2000;

// Node must have a `freeLink` member of type Node*.
template <class Node>
struct NodePool {
    Node* first = nullptr;  // the first free node; null when the pool is empty
    std::vector<Node*> blocks;
    int32_t nodesInUse = 0;
    int32_t nodesFree = 0;

    // A node from the pool. An empty pool first grows by one block: the block's
    // lowest node is handed out, the others are chained from the highest down
    // to the second-lowest.
    Node* Take() {
        if (!first) Grow();
        Node* node = first;
        first = node->freeLink;
        node->freeLink = nullptr;
        --nodesFree;
        ++nodesInUse;
        return node;
    }

    // Pushes the node on the front of the pool; it is the next one handed out.
    void Release(Node* node) {
        node->freeLink = first;
        first = node;
        ++nodesFree;
        --nodesInUse;
    }

    int32_t BlockCount() const { return static_cast<int32_t>(blocks.size()); }

    // Frees every block. Only for tests, when no list holds a node any more.
    void Reset() {
        for (Node* block : blocks) delete[] block;
        blocks.clear();
        first = nullptr;
        nodesInUse = nodesFree = 0;
    }

private:
    void Grow() {
        Node* block = new Node[kNodePoolBlockNodes]();
        blocks.push_back(block);
        block[1].freeLink = nullptr;
        for (int32_t i = 2; i < kNodePoolBlockNodes; ++i) block[i].freeLink = &block[i - 1];
        // The lowest node goes straight out through Take, which counts it.
        block[0].freeLink = &block[kNodePoolBlockNodes - 1];
        first = &block[0];
        nodesFree += kNodePoolBlockNodes;
    }
};

// Doubly linked lists whose header doubles as head and tail sentinel.
#include "platform/exec.h"

namespace {
Node *tailSentinel(List *list) { return reinterpret_cast<Node *>(&list->lh_Tail); }
Node *headSentinel(List *list) { return reinterpret_cast<Node *>(&list->lh_Head); }
bool IsListEmpty(const List *list) { return list->lh_TailPred == reinterpret_cast<const Node *>(&list->lh_Head); }
}  // namespace

extern "C" {

void NewList(List *list) {
    list->lh_Head = tailSentinel(list);
    list->lh_Tail = nullptr;
    list->lh_TailPred = headSentinel(list);
}

void AddHead(List *list, Node *node) { Insert(list, node, nullptr); }

void AddTail(List *list, Node *node) { Insert(list, node, list->lh_TailPred); }

// A null pred means the front. Sentinels take the link writes like real nodes, so the ends need no
// special case.
void Insert(List *list, Node *node, Node *pred) {
    if (!pred) pred = headSentinel(list);
    Node *succ = pred->ln_Succ;
    node->ln_Succ = succ;
    node->ln_Pred = pred;
    succ->ln_Pred = node;
    pred->ln_Succ = node;
}

// The node must be in a list; its cleared links make a second Remove invalid.
void Remove(Node *node) {
    node->ln_Pred->ln_Succ = node->ln_Succ;
    node->ln_Succ->ln_Pred = node->ln_Pred;
    node->ln_Succ = nullptr;
    node->ln_Pred = nullptr;
}

Node *RemHead(List *list) {
    if (IsListEmpty(list)) return nullptr;
    Node *node = list->lh_Head;
    Remove(node);
    return node;
}

Node *RemTail(List *list) {
    if (IsListEmpty(list)) return nullptr;
    Node *node = list->lh_TailPred;
    Remove(node);
    return node;
}

}  // extern "C"

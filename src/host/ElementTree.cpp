/*
 * Registers elements under unique addresses and keeps two work lists: changed elements waiting for
 * takeDirty, and modal panels sorted by creation. Elements report into these lists through
 * noteDirty and noteModal.
 */
#include "host/ElementTree.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

ElementTree::ElementTree() {
    auto root = std::make_unique<Panel>(*this, "Screen", nullptr, "screen");
    root_ = root.get();
    adopt(std::move(root));
}

void ElementTree::adopt(std::unique_ptr<Element> element) {
    auto [it, fresh] = byAddress_.emplace(element->address(), element.get());
    if (!fresh) {
        std::fprintf(stderr, "screen set-up: duplicate element address %s\n", element->address().c_str());
        std::abort();
    }
    element->serial_ = order_.size();
    order_.push_back(element.get());
    // This matches the element's initial dirty flag; without the entry, markDirty would return
    // early and the element would never be reported.
    dirty_.push_back(element.get());  // new elements start dirty so the front end draws them
    owned_.push_back(std::move(element));
}

Element* ElementTree::find(const std::string& address) const {
    auto it = byAddress_.find(address);
    return it == byAddress_.end() ? nullptr : it->second;
}

// Serials are unique, so when removing, the binary search lands on the panel itself; when adding,
// serial 5 goes between 3 and 9.
void ElementTree::noteModal(Panel& panel, bool modal) {
    auto later = [](const Panel* a, const Panel* b) { return a->serial_ < b->serial_; };
    auto at = std::lower_bound(modal_.begin(), modal_.end(), &panel, later);
    if (modal)
        modal_.insert(at, &panel);
    else
        modal_.erase(at);
}

const Panel* ElementTree::topModal() const {
    // Hidden modal panels stay listed and are skipped, so showing one again needs no update here.
    for (auto it = modal_.rbegin(); it != modal_.rend(); ++it) {
        if ((*it)->onScreen())
            return *it;
    }
    return nullptr;
}

void ElementTree::noteDirty(Element& element) {
    dirty_.push_back(&element);
}

std::vector<Element*> ElementTree::takeDirty() {
    std::vector<Element*> out;
    out.swap(dirty_);
    for (Element* e : out)
        e->dirty_ = false;
    return out;
}

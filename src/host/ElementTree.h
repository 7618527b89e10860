// Owns every element of a screen, finds them by address, and collects the changed ones for the
// front end.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "host/Element.h"

class ElementTree {
public:
    ElementTree();
    ElementTree(const ElementTree&) = delete;
    ElementTree& operator=(const ElementTree&) = delete;

    // The root panel ("Screen"); every element without another parent hangs below it.
    Panel& root() { return *root_; }

    // Makes an element; the address must be new (a duplicate is a set-up fault and aborts).
    template <class T, class... Extra>
    T& make(std::string address, Element* parent = nullptr, std::string role = {}, Extra&&... extra) {
        auto element = std::make_unique<T>(*this, std::move(address), parent ? parent : root_,
                                           std::move(role), std::forward<Extra>(extra)...);
        T& ref = *element;
        adopt(std::move(element));
        return ref;
    }

    Element* find(const std::string& address) const;
    template <class T>
    T* findAs(const std::string& address) const {
        return dynamic_cast<T*>(find(address));
    }

    // Every element in creation order (parents before children).
    const std::vector<Element*>& all() const { return order_; }

    // The modal panel on screen that lies above every other one (the last made), or none.
    const Panel* topModal() const;

    // The elements changed since the last call, each once, in the order they first changed.
    std::vector<Element*> takeDirty();

private:
    friend class Element;
    friend class Panel;
    void adopt(std::unique_ptr<Element> element);
    void noteModal(Panel& panel, bool modal);
    void noteDirty(Element& element);

    std::vector<std::unique_ptr<Element>> owned_;
    std::vector<Element*> order_;
    std::unordered_map<std::string, Element*> byAddress_;
    std::vector<Element*> dirty_;
    std::vector<Panel*> modal_;  // in creation order
    Panel* root_ = nullptr;
};

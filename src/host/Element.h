// The retained screen element model: panels, labels, images, buttons, sliders, input fields,
// control groups and containers. Every element has a unique address ("BaseSystem.Cash"), a parent
// and its own shown flag; a change marks it dirty so a front end redraws only what changed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "host/Color.h"

class ElementTree;
class Panel;

enum class ElementKind : uint8_t { Panel, Label, Image, Button, Slider, InputField, ControlGroup, Container };

const char* elementKindName(ElementKind kind);

class Element {
public:
    Element(ElementTree& tree, ElementKind kind, std::string address, Element* parent, std::string role);
    virtual ~Element() = default;
    Element(const Element&) = delete;
    Element& operator=(const Element&) = delete;

    ElementKind kind() const { return kind_; }
    const std::string& address() const { return address_; }
    Element* parent() const { return parent_; }
    const std::vector<Element*>& children() const { return children_; }
    // A layout hint for front ends ("row", "tab", "sheet", ...); the rules never read it.
    const std::string& role() const { return role_; }

    // Own shown flag (a panel "counts as shown" by this alone).
    bool shown() const { return shown_; }
    void setShown(bool shown);
    // Shown with every ancestor shown.
    bool onScreen() const;
    // This element is `ancestor` or lies inside it.
    bool within(const Element& ancestor) const;
    // The open modal panel that covers this element (the topmost one, when the element is not
    // inside it), or none: a player cannot reach what lies behind it.
    const Panel* behindModal() const;

protected:
    void markDirty();
    ElementTree& tree() const { return tree_; }

private:
    ElementTree& tree_;
    size_t serial_ = 0;  // creation order: what is made later lies above
    ElementKind kind_;
    std::string address_;
    Element* parent_;
    std::string role_;
    std::vector<Element*> children_;
    bool shown_ = true;
    bool dirty_ = true;
    friend class ElementTree;
};

class Panel : public Element {
public:
    Panel(ElementTree& tree, std::string address, Element* parent, std::string role)
        : Element(tree, ElementKind::Panel, std::move(address), parent, std::move(role)) {}

    // A modal panel takes every press while it is on screen: a button outside the topmost one
    // is refused, as a player cannot reach what lies behind it.
    bool modal() const { return modal_; }
    void setModal(bool modal);

private:
    bool modal_ = false;
};

// A text label; the text may carry <color=...> and <link=...> markup.
class Label : public Element {
public:
    Label(ElementTree& tree, std::string address, Element* parent, std::string role)
        : Element(tree, ElementKind::Label, std::move(address), parent, std::move(role)) {}
    const std::string& text() const { return text_; }
    void setText(const std::string& text);
    Color color() const { return color_; }
    void setColor(Color color);
    // Called with a link id when the player selects a <link=...> in the text.
    std::function<void(const std::string&)> onLinkSelected;

private:
    std::string text_;
    Color color_ = Color::white();
};

class Image : public Element {
public:
    Image(ElementTree& tree, std::string address, Element* parent, std::string role)
        : Element(tree, ElementKind::Image, std::move(address), parent, std::move(role)) {}
    float fill() const { return fill_; }
    void setFill(float fill);  // clamped to 0..1
    Color color() const { return color_; }
    void setColor(Color color);

private:
    float fill_ = 1.0f;
    Color color_ = Color::white();
};

class Button : public Element {
public:
    Button(ElementTree& tree, std::string address, Element* parent, std::string role)
        : Element(tree, ElementKind::Button, std::move(address), parent, std::move(role)) {}
    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    // An available-looking button or one that looks unavailable but still takes the press (which
    // then says why it did nothing); a disabled button takes no press at all.
    bool available() const { return available_; }
    void setAvailable(bool available);

    // Wires the press to a handler; `handler` ("SceneManager.GameAndClose") and `id` ("StoreOpen")
    // are kept so the wiring can be checked and shown.
    void wire(std::string handler, std::string id, std::function<void()> action);
    const std::string& handler() const { return handler_; }
    const std::string& handlerId() const { return handlerId_; }
    bool wired() const { return static_cast<bool>(action_); }

    // A player's press: refused (false, with the reason) when disabled, off screen, under a
    // control group that takes no input or behind an open modal panel.
    bool press(std::string* refusal = nullptr);

private:
    bool enabled_ = true;
    bool available_ = true;
    std::string handler_;
    std::string handlerId_;
    std::function<void()> action_;
};

class Slider : public Element {
public:
    Slider(ElementTree& tree, std::string address, Element* parent, std::string role)
        : Element(tree, ElementKind::Slider, std::move(address), parent, std::move(role)) {}
    float value() const { return value_; }
    void setValue(float value);  // clamped to 0..1
    // Called when the player moves the slider.
    std::function<void(float)> onChanged;

private:
    float value_ = 0.0f;
};

class InputField : public Element {
public:
    InputField(ElementTree& tree, std::string address, Element* parent, std::string role)
        : Element(tree, ElementKind::InputField, std::move(address), parent, std::move(role)) {}
    const std::string& text() const { return text_; }
    void setText(const std::string& text);

private:
    std::string text_;
};

// A group of controls with an opacity and input switches.
class ControlGroup : public Element {
public:
    ControlGroup(ElementTree& tree, std::string address, Element* parent, std::string role)
        : Element(tree, ElementKind::ControlGroup, std::move(address), parent, std::move(role)) {}
    float alpha() const { return alpha_; }
    void setAlpha(float alpha);
    bool interactable() const { return interactable_; }
    void setInteractable(bool interactable);
    bool blocksPointer() const { return blocksPointer_; }
    void setBlocksPointer(bool blocks);

private:
    float alpha_ = 1.0f;
    bool interactable_ = true;
    bool blocksPointer_ = true;
};

// Holds copies of a template: `add` makes one more copy, whose elements are addressed
// "<container address>[<index>].<name>", or "<copyAddress(index)>.<name>" when that is set.
class Container : public Element {
public:
    using Builder = std::function<void(ElementTree&, Element& copyRoot, const std::string& prefix)>;
    Container(ElementTree& tree, std::string address, Element* parent, std::string role, Builder builder)
        : Element(tree, ElementKind::Container, std::move(address), parent, std::move(role)),
          builder_(std::move(builder)) {}
    // Makes a copy of the template and returns its root panel.
    Panel& add();
    int count() const { return count_; }
    // Names each copy by its index from 0 (cells addressed "RewardPref1", "RewardPref2", ...).
    std::function<std::string(int index)> copyAddress;

private:
    Builder builder_;
    int count_ = 0;
};

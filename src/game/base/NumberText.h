// NumberText: a label whose text is made from one or two amounts, built again only when an amount
// or the notation setting changed, or something else wrote the label since. Building a number's
// text costs far more than comparing the amounts, and most figures on screen stay put for minutes.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "game/base/BigAmount.h"
#include "game/base/CryptoMethods.h"
#include "host/Element.h"

class NumberText {
public:
    // `build` makes the text of `a` (and `b`) as the label shows it.
    template <class Build>
    void show(Label* label, const BigAmount& a, Build&& build) {
        show(label, a, BigAmount(), [&](const BigAmount& x, const BigAmount&) { return build(x); });
    }
    template <class Build>
    void show(Label* label, const BigAmount& a, const BigAmount& b, Build&& build) {
        if (!label)
            return;
        const std::array<BigAmount, 2> values{a, b};
        if (built_ && notation_ == CryptoMethods::CryptoNotationSettings && sameBits(a, values_[0]) &&
            sameBits(b, values_[1]) && label->text() == text_)
            return;
        text_ = build(a, b);
        label->setText(text_);
        values_ = values;
        notation_ = CryptoMethods::CryptoNotationSettings;
        built_ = true;
    }

private:
    std::array<BigAmount, 2> values_{};
    std::string text_;
    int32_t notation_ = 0;
    bool built_ = false;
};

/*
 * Draws the multipliers, follows the player's choice and keeps the labels and the notice up to
 * date, all by looping over one table of member pointers. Start makes the first draw; Update adds
 * up play time, and when the interval is over it draws again, copies the chosen row's new value
 * into currentAlgoValue and toggles the notice. Labels are compared with the values last written,
 * so most frames change no text.
 */
#include "game/Algorithms.h"

#include <cmath>

#include "game/base/BigAmount.h"
#include "host/AppHost.h"
#include "host/Random.h"

namespace {

using A = Algorithms;

void setShown(Panel* panel, bool shown) {
    if (panel)
        panel->setShown(shown);
}

}  // namespace

// The pointers name members, not one object's fields, so a single static table serves every
// instance. A row's index is also its place in shownValues_.
const std::array<A::AlgorithmRow, A::algorithmCount>& Algorithms::algorithmTable() {
    // clang-format off
    static const std::array<AlgorithmRow, algorithmCount> rows = {{
        // selection     field        flag                   value               label             marker
        {"SHA-512",      "SHA512",    &A::SHA512Selected,    &A::SHA512Value,    &A::SHA512Text,    &A::SHA512Object},
        {"BlockChain",   "Blockchain",&A::BlockchainSelected,&A::BlockchainValue,&A::BlockchainText,&A::BlockchainObject},
        {"SHA-3",        "SHA3",      &A::SHA3Selected,      &A::SHA3Value,      &A::SHA3Text,      &A::SHA3Object},
        {"MD5",          "MD5",       &A::MD5Selected,       &A::MD5Value,       &A::MD5Text,       &A::MD5Object},
        {"RIPEMD-160",   "RIPEMD160", &A::RIPEMD160Selected, &A::RIPEMD160Value, &A::RIPEMD160Text, &A::RIPEMD160Object},
    }};
    // clang-format on
    return rows;
}

void Algorithms::Start() {
    SetRandomValues();
    timeSinceLastChange = 0;
    currentAlgoValue = 1.0f;
}

void Algorithms::Update(float deltaTime) {
    timeSinceLastChange += deltaTime;
    // The timer restarts from 0 and drops any excess, so one long step of 300 s causes one draw,
    // not two.
    if (timeSinceLastChange >= changeValuesInterval) {
        SetRandomValues();
        timeSinceLastChange = 0;
        // The draw changes only the rows' values, so the chosen one must be copied again; with
        // none chosen, currentAlgoValue stays as it was.
        for (const AlgorithmRow& row : algorithmTable()) {
            if (this->*row.selected) {
                currentAlgoValue = this->*row.value;
                break;
            }
        }
        InfoObjectOpenClose();
    }
    UpdateUI();
}

// For example, 1.234 becomes 123.4, then 123, then 1.23; the tie 0.125 becomes 12.5, then 12, then
// 0.12.
float Algorithms::roundToCents(float value) {
    // The default rounding mode sends a tie to the even neighbour.
    return std::nearbyint(value * 100.0f) / 100.0f;
}

// Takes one random number per row in table order, so reordering the rows changes which algorithm
// gets which value from a given seed.
void Algorithms::SetRandomValues() {
    Random& random = host_.platform().random;
    for (const AlgorithmRow& row : algorithmTable())
        this->*row.value = roundToCents(random.range(0.01f, 2.0f));
}

void Algorithms::UpdateUI() {
    const auto& rows = algorithmTable();
    for (size_t i = 0; i < rows.size(); ++i) {
        const float value = this->*rows[i].value;
        // shownValues_ starts as zeros that no label shows yet, so the first pass writes
        // regardless of the comparison.
        if (labelsWritten_ && shownValues_[i] == value)
            continue;
        // Recorded even when the row has no label, so labels must be attached before the first
        // call.
        shownValues_[i] = value;
        if (Label* label = this->*rows[i].text)
            label->setText(BigAmount(static_cast<double>(value)).toFixed(2) + "x");
    }
    labelsWritten_ = true;
}

// Clears every flag and marker first, so at most one row ends up selected. A name found in no row
// leaves none selected and currentAlgoValue unchanged.
void Algorithms::SelectAlgorithm(const std::string& algorithm) {
    for (const AlgorithmRow& row : algorithmTable()) {
        this->*row.selected = false;
        setShown(this->*row.object, false);
    }
    for (const AlgorithmRow& row : algorithmTable()) {
        if (algorithm != row.selectionName)
            continue;
        this->*row.selected = true;
        setShown(this->*row.object, true);
        currentAlgoValue = this->*row.value;
        return;
    }
}

void Algorithms::InfoObjectOpenClose() {
    isInfoOpen = !isInfoOpen;
    setShown(InfoObject, isInfoOpen);
    // The timer calls this same toggle to close the notice; closing starts no new timer.
    if (isInfoOpen)
        host_.timers().after(TimeBase::Game, infoSeconds, [this] { InfoObjectOpenClose(); });
}

const std::vector<HandlerRow<Algorithms>>& Algorithms::handlerTable() {
    static const std::vector<HandlerRow<A>> table = [] {
        std::vector<std::string> names;
        // The ids come from the names SelectAlgorithm compares with, so the two cannot drift
        // apart.
        for (const AlgorithmRow& row : algorithmTable())
            names.emplace_back(row.selectionName);
        return std::vector<HandlerRow<A>>{
            idHandler("SelectAlgorithm", &A::SelectAlgorithm, names),
            plainHandler("InfoObjectOpenClose", &A::InfoObjectOpenClose),
            plainHandler("SetRandomValues", &A::SetRandomValues),
            plainHandler("UpdateUI", &A::UpdateUI),
        };
    }();
    return table;
}

std::vector<StateField> Algorithms::stateFields() {
    std::vector<StateField> fields;
    for (const AlgorithmRow& row : algorithmTable()) {
        // The prefix gives each row two names, such as SHA3Selected and SHA3Value.
        const std::string name = row.fieldName;
        fields.push_back(stateField(name + "Selected", this->*row.selected));
        fields.push_back(stateField(name + "Value", this->*row.value));
    }
    fields.push_back(stateField("changeValuesInterval", changeValuesInterval));
    fields.push_back(stateField("timeSinceLastChange", timeSinceLastChange));
    fields.push_back(stateField("currentAlgoValue", currentAlgoValue));
    fields.push_back(stateField("isInfoOpen", isInfoOpen));
    return fields;
}

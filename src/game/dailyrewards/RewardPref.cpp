/*
 * Finds a day cell's elements in one copy of the template and fills them from a reward. inCopy
 * searches below the copy by the copy's address, a dot and the field name; an element it does not
 * find stays null, and SetRewardData passes over null members. Both go through rewardKinds for the
 * icons.
 */
#include "game/dailyrewards/RewardPref.h"

#include "game/dailyrewards/RewardKind.h"

namespace {

// Depth first, without testing root itself. An element with the address but of another type gives
// null, not a miscast pointer.
template <class T>
T* findBelow(const Element& root, const std::string& address) {
    for (Element* child : root.children()) {
        if (child->address() == address)
            return dynamic_cast<T*>(child);
        if (T* found = findBelow<T>(*child, address))
            return found;
    }
    return nullptr;
}

}  // namespace

void RewardPref::SetRewardData(int day, int curentStreak, const Reward& reward) {
    if (dayText)
        dayText->setText("Day " + std::to_string(day + 1));
    // A kind outside the table leaves the icon as it was.
    if (const RewardKind* shown = rewardKind(reward.Type)) {
        // Hides the other kinds' icons too, so that a cell filled again with another kind does not
        // show two.
        for (const RewardKind& kind : rewardKinds) {
            if (Image* icon = this->*kind.icon)
                icon->setShown(&kind == shown);
        }
        if (rewardCaption)
            rewardCaption->setText(shown->caption);
    }
    if (rewardValue)
        rewardValue->setText(std::to_string(reward.Value));
    if (background)
        background->setColor(day == curentStreak ? currentStreakColor : defaultColor);
}

RewardPref RewardPref::inCopy(const Element& copy) {
    const std::string prefix = copy.address() + ".";
    RewardPref cell;
    cell.background = findBelow<Image>(copy, prefix + "background");
    cell.dayText = findBelow<Label>(copy, prefix + "dayText");
    cell.rewardValue = findBelow<Label>(copy, prefix + "rewardValue");
    cell.rewardCaption = findBelow<Label>(copy, prefix + "rewardCaption");
    cell.rewardIcon = findBelow<Image>(copy, prefix + "rewardIcon");
    for (const RewardKind& kind : rewardKinds)
        cell.*kind.icon = findBelow<Image>(copy, prefix + kind.iconName);
    return cell;
}

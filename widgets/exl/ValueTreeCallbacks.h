#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <functional>
#include <map>
#include <vector>

namespace exl
{
/** Routes property changes of one juce::ValueTree to callbacks registered per property name.

    Widgets own one of these instead of implementing juce::ValueTree::Listener themselves.
    Every callback receives its own copy of the value the listened node holds for the property,
    even when the change was reported for one of the node's descendants. Message thread only.
*/
class ValueTreeCallbacks : public juce::ValueTree::Listener
{
public:
    /** Listens to the given tree (the handle shares the tree's data) until destroyed. */
    explicit ValueTreeCallbacks (juce::ValueTree treeToListenTo);

    ~ValueTreeCallbacks() override;

    /** Appends a callback for the property. With callNow true it is also called once at once
        with the property's current value (void when the tree does not hold the property).
    */
    void addCallback (const juce::Identifier& property, std::function<void (juce::var)> callback, bool callNow);

    void valueTreePropertyChanged (juce::ValueTree& changedTree, const juce::Identifier& property) override;

private:
    std::map<juce::Identifier, std::vector<std::function<void (juce::var)>>> callbacks;
    juce::ValueTree tree;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ValueTreeCallbacks)
};
} // namespace exl

#include "widgets/exl/ValueTreeCallbacks.h"

namespace exl
{
ValueTreeCallbacks::ValueTreeCallbacks (juce::ValueTree treeToListenTo)
    : tree (std::move (treeToListenTo))
{
    tree.addListener (this);
}

ValueTreeCallbacks::~ValueTreeCallbacks()
{
    tree.removeListener (this);
    tree = juce::ValueTree();
}

void ValueTreeCallbacks::addCallback (const juce::Identifier& property,
                                      std::function<void (juce::var)> callback,
                                      bool callNow)
{
    auto& list = callbacks[property];
    list.push_back (callback);

    if (callNow && callback)
        callback (tree.getProperty (property));
}

void ValueTreeCallbacks::valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier& property)
{
    const auto entry = callbacks.find (property);

    if (entry == callbacks.end())
        return;

    // The framework also reports changes of descendants here; the listened node's own value is
    // the one that counts. Read it once so that every callback of this change sees the same
    // value even if an earlier callback changes the tree again.
    const auto value = tree.getProperty (property);

    // Copy the list: a callback may register further callbacks for the same property.
    const auto listToCall = entry->second;

    for (const auto& callback : listToCall)
        if (callback)
            callback (juce::var (value));
}
} // namespace exl

/*
 * Adapts a tree listener to selectionChanged. The Impl, owned by the listener and holding a
 * reference back to it, forwards every change of the selected flag to true on any node of the
 * tree.
 */
#include "widgets/exl/SelectionModelListener.h"

#include "widgets/exl/UiIdentifiers.h"

namespace exl
{
class SelectionModelListener::Impl : public juce::ValueTree::Listener
{
public:
    Impl (juce::ValueTree treeToListenTo, SelectionModelListener& ownerToTell)
        : tree (std::move (treeToListenTo)), owner (ownerToTell)
    {
        tree.addListener (this);
    }

    // Unregisters before the tree handle goes, so no later notification reaches the owner.
    ~Impl() override { tree.removeListener (this); }

    void valueTreePropertyChanged (juce::ValueTree& node, const juce::Identifier& property) override
    {
        if (property == SelectionModel_Selected && static_cast<bool> (node.getProperty (SelectionModel_Selected)))
            owner.selectionChanged (node);
    }

private:
    juce::ValueTree tree;
    SelectionModelListener& owner;
};

SelectionModelListener::SelectionModelListener (juce::ValueTree tree)
    : impl (std::make_unique<Impl> (std::move (tree), *this))
{
}

SelectionModelListener::~SelectionModelListener() = default;
} // namespace exl

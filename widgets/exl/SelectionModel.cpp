/*
 * Turns selection requests into the selected flag. The Impl watches the tree for a request
 * property set to true and moves the selected flag from the current node to the requested one. It
 * learns the new current node back through its SelectionModelListener base, which fires on that
 * same flag.
 */
#include "widgets/exl/SelectionModel.h"

#include "widgets/exl/SelectionModelListener.h"
#include "widgets/exl/UiIdentifiers.h"

namespace exl
{
class SelectionModel::Impl : public SelectionModelListener, public juce::ValueTree::Listener
{
public:
    explicit Impl (juce::ValueTree treeToWatch)
        : SelectionModelListener (treeToWatch), tree (treeToWatch)
    {
        tree.addListener (this);
    }

    ~Impl() override { tree.removeListener (this); }

    void valueTreePropertyChanged (juce::ValueTree& node, const juce::Identifier& property) override
    {
        if (property != SelectionModel_RequestSelection || ! static_cast<bool> (node.getProperty (SelectionModel_RequestSelection)))
            return;

        // Copies: the listeners notified below may change what the references point at.
        auto requested = node;
        auto previous = current;

        // Cleared first, so the same node can be requested again later. The handler, re-entered by
        // this change, sees false and returns at once.
        requested.setProperty (SelectionModel_RequestSelection, false, nullptr);

        if (previous.isValid())
            previous.setProperty (SelectionModel_Selected, false, nullptr);

        requested.setProperty (SelectionModel_Selected, true, nullptr);
    }

    void selectionChanged (juce::ValueTree node) override
    {
        // Re-selecting the current node leaves current as it is.
        if (node != current)
            current = node;
    }

    juce::ValueTree tree;
    juce::ValueTree current;
};

SelectionModel::SelectionModel (juce::ValueTree tree)
    : impl (std::make_unique<Impl> (std::move (tree)))
{
}

SelectionModel::~SelectionModel() = default;

juce::ValueTree SelectionModel::getSelectedNode() const
{
    return impl->current;
}

void SelectionModel::requestSelection (juce::ValueTree node)
{
    node.setProperty (SelectionModel_RequestSelection, true, nullptr);
}
} // namespace exl

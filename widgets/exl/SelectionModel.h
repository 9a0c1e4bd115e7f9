#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <memory>

namespace exl
{
/** Keeps at most one node of a tree selected.

    The protocol runs on the nodes' properties: setting "SelectionModel_RequestSelection" to true
    on any node of the tree makes the model set it back to false, clear "SelectionModel_Selected"
    on the previously selected node and set it on the requested one, all synchronously.
*/
class SelectionModel
{
public:
    /** Watches the tree and all its descendants until destroyed. */
    explicit SelectionModel (juce::ValueTree tree);

    ~SelectionModel();

    /** The selected node; invalid until the first selection. */
    juce::ValueTree getSelectedNode() const;

    /** Asks for the node to be selected (the same as setting its request property). */
    static void requestSelection (juce::ValueTree node);

private:
    class Impl;
    std::unique_ptr<Impl> impl;

    JUCE_DECLARE_NON_COPYABLE (SelectionModel)
};
} // namespace exl

#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <memory>

namespace exl
{
/** Learns which node of a tree became selected: selectionChanged is called whenever any node of
    the tree gets "SelectionModel_Selected" set to true (a change to false is ignored).
*/
class SelectionModelListener
{
public:
    /** Listens to the tree (and all its descendants) until destroyed. */
    explicit SelectionModelListener (juce::ValueTree tree);

    virtual ~SelectionModelListener();

    /** Called synchronously, inside the tree's notification, with the newly selected node. */
    virtual void selectionChanged (juce::ValueTree selectedNode) = 0;

private:
    class Impl;
    std::unique_ptr<Impl> impl;

    JUCE_DECLARE_NON_COPYABLE (SelectionModelListener)
};
} // namespace exl

#include "PanelLayout.h"

#include "Vocabulary.h"

PanelRect PanelKey::cell() const
{
    return {panelGrid.left + column * panelGrid.columnWidth, panelGrid.top + row * panelGrid.rowHeight,
            panelGrid.columnWidth, panelGrid.rowHeight};
}

const std::vector<PanelKey>& panelKeys()
{
    static const std::vector<PanelKey> keys = [] {
        std::vector<PanelKey> made;
        for (int index = 0; index < panelGrid.columns * panelGrid.rows; ++index) {
            const vocabulary::Key& key = vocabulary::keys[index];
            const std::string tooltip = key.otherWord ? std::string(key.word) + " / " + key.otherWord : key.word;
            made.push_back({vocabulary::capWord(key), tooltip, index % panelGrid.columns, index / panelGrid.columns});
        }
        return made;
    }();
    return keys;
}

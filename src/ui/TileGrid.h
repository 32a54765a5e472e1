#pragma once

#include "platform/core/ObservableList.h"

#include <QScrollArea>
#include <QString>
#include <QWidget>

#include <vector>

class QLabel;

// The scrolling tile grid of the gift, prop and stamp panes: tiles of one size placed in rows
// from the top left, as many per row as fit, scrolled vertically. With no tiles it shows the
// empty text in its middle.
class TileGrid : public QScrollArea {
    Q_OBJECT
public:
    TileGrid(QString emptyText, double scale, QWidget* parent = nullptr);

    // The grid's container, the parent of its tiles.
    [[nodiscard]] QWidget* content() const { return m_content; }
    // Places the tiles in this order.
    void arrange(const std::vector<QWidget*>& tiles);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* m_content;
    QLabel* m_empty;
    std::vector<QWidget*> m_tiles;
    double m_scale;
};

// Gives the tiles the list's shown entries in order, reusing the tiles there are (a tile keeps
// an entry it already shows), making or deleting the difference, and arranges them in the grid.
template <class Tile, class T>
void fillTiles(TileGrid& grid, std::vector<Tile*>& tiles, const ObservableList<T>& list,
               double scale) {
    const auto n = static_cast<size_t>(list.length());
    while (tiles.size() > n) {
        delete tiles.back();
        tiles.pop_back();
    }
    while (tiles.size() < n)
        tiles.push_back(new Tile(scale, grid.content()));
    for (size_t k = 0; k < n; ++k) {
        auto entry = list.getItemAt(static_cast<int>(k));
        if (tiles[k]->data() != entry)
            tiles[k]->setData(std::move(entry));
    }
    grid.arrange({tiles.begin(), tiles.end()});
}

// Deletes the tiles and empties the grid.
template <class Tile>
void dropTiles(TileGrid& grid, std::vector<Tile*>& tiles) {
    for (Tile* t : tiles)
        delete t;
    tiles.clear();
    grid.arrange({});
}

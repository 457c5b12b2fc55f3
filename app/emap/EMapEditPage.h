#pragma once
// The e-map editor: pictures are added as map sources and opened as maps, channels and map links
// are dragged onto them, and the result is saved to the user's map file, the one writer of it.
// After each save the viewer rereads the file.
#include "app/emap/EMapEditForm.h"
#include "app/emap/MapDocument.h"

#include <QWidget>

#include <functional>
#include <memory>

class CMapView;
class CMyDeviceListModeModel;
class CMyListWidgetItem;
class QAction;
class QListWidgetItem;
class QMenu;

class CEMapEditPage : public QWidget {
    Q_OBJECT
public:
    // Pops a context menu up and returns the chosen entry; tests answer it. Empty restores exec.
    using MenuRunner = std::function<QAction*(QMenu* menu, const QPoint& at)>;
    static void SetMenuRunner(MenuRunner runner);

    explicit CEMapEditPage(QWidget* parent = nullptr);
    ~CEMapEditPage() override;

    CMapView* mapView() const { return m_view; }
    emap::CMapDocument* document() const { return m_doc.get(); }
    const CEMapEditForm& form() const { return m_ui; }
    bool isChanged() const { return m_changed; }

signals:
    void sig_updateMap();

public slots:
    void onShowWaringMesaage();
    void on_newMapSource_clicked();
    void on_saveBtn_clicked();
    void on_clearBtn_clicked();
    void on_backBtn_clicked();
    void on_mapSourceList_itemActivated(QListWidgetItem* item);
    void switchMapScene(TiXmlElement* pMapSource);
    void mapItemClicked(void* point);
    void listItemRclicked(CMyListWidgetItem* item);
    void removeMapSource();
    void onMapChanged();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void loadMapInfo();
    void loadMapSources();
    void arrangeLayout();
    void translateTexts();
    void applySkin();
    bool appendListItem(TiXmlElement* source);
    bool openMap(int id, const TiXmlElement* source);
    // Throws the in-memory changes away and rebuilds everything from the file.
    void reload();
    bool save();

    CEMapEditForm m_ui;
    CMapView* m_view = nullptr;
    std::unique_ptr<emap::CMapDocument> m_doc;
    CMyDeviceListModeModel* m_model = nullptr;
    bool m_ctrlDown = false;
    bool m_changed = false;
    bool m_listConnected = false;
};

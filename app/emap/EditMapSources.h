#pragma once
// The dialog in which a map picture is chosen, named and described; OK copies the picture into
// the user's maps folder.
#include <QDialog>

#include <functional>

class Ui_CEditMapSources;

class CEditMapSources : public QDialog {
    Q_OBJECT
public:
    // The picture file dialog; tests answer it. Empty restores the real dialog.
    using FilePicker = std::function<QString(QWidget* parent, const QString& caption, const QString& folder,
                                             const QString& filter)>;
    static void SetFilePicker(FilePicker picker);

    explicit CEditMapSources(QWidget* parent = nullptr);
    ~CEditMapSources() override;

    // After OK: the bare file name of the copy in the maps folder, the name and the description.
    QString picturePath() const { return m_path; }
    QString pictureName() const { return m_name; }
    QString pictureDesc() const { return m_desc; }
    Ui_CEditMapSources* form() const { return m_ui; }

public slots:
    void on_browse_clicked();
    void on_ok_clicked();
    void on_cancel_clicked();

private:
    void prompt(const char* key);

    QString m_path;
    QString m_name;
    QString m_desc;
    Ui_CEditMapSources* m_ui;
};

#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;
class QTextBrowser;

// "Resposta - CF-e": the answer's fragment of the SAT public query, shown as a document that
// fetches nothing (no image, no style sheet, no link followed, no script), with the label
// "CF-e CANCELADO!" when the answer says the receipt was cancelled. The label opens the
// installation's address in the desktop's browser. Borderless, centred; "X" or Esc closes.
class TfrmRespostaCFe : public QDialog {
    Q_OBJECT
public:
    TfrmRespostaCFe(QWidget* parent, QString arquivo, QString enderecoCancelado);

    QLabel* lblSite;
    QPushButton* cxButton1;
    QTextBrowser* wbReposta;

    void FormShow();
    void wbRepostaNavigateComplete2();
    void lblSiteClick();

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    QString arquivo_, enderecoCancelado_;
};

#pragma once

#include <QDialog>
#include <QStringList>

class QLineEdit;
class QPushButton;

// "Observação": the four observation lines of a sale. The caller gives the texts and whether
// they may be changed, and after the dialog reads `Confirma` and the texts back, so that any
// screen with the four columns (the sales list, the consignments) can use it.
class TFrmManutencaoVendasObs : public QDialog {
    Q_OBJECT
public:
    TFrmManutencaoVendasObs(const QStringList& textos, bool editavel, QWidget* parent = nullptr);
    ~TFrmManutencaoVendasObs() override;

    QLineEdit* obs1 = nullptr;
    QLineEdit* obs2 = nullptr;
    QLineEdit* obs3 = nullptr;
    QLineEdit* obs4 = nullptr;
    QPushButton* Confirmar = nullptr;
    QPushButton* Cancelar = nullptr;
    bool Confirma = false;

    // The four texts as they stand now.
    QStringList Textos() const;

protected:
    void keyPressEvent(QKeyEvent* e) override;
};

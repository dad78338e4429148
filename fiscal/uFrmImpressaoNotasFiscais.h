#pragma once

#include "fiscal/ImpressaoNotasFiscais.h"

#include <QDialog>
#include <QString>

#include <optional>

class QLineEdit;
class QPushButton;
class QToolButton;

// "Impressão De Notas Fiscais": prints one note, or a range of notes, of the store on the
// pre-printed paper invoice, one raw job per note. The print dialog is offered for the first note
// printed after the screen is made; the later ones go to the printer then chosen.
class TFrmImpressaoNotasFiscais : public QDialog {
    Q_OBJECT
public:
    TFrmImpressaoNotasFiscais(tulvar::db::Connection& c, int loja, QWidget* parent = nullptr);
    ~TFrmImpressaoNotasFiscais() override;

    QLineEdit* numero_nota1 = nullptr;
    QLineEdit* numero_nota2 = nullptr;
    QToolButton* pesquisa1 = nullptr;
    QToolButton* pesquisa2 = nullptr;
    QPushButton* confirmar = nullptr;
    QPushButton* cancelar = nullptr;

    void confirmarClick();
    void numero_nota1Exit(QLineEdit* campo);
    const QString& TabelaTemp() const { return impressao_.TabelaTemp(); }

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void imprime(const TNotaPapel& nota);
    TImpressaoNotasFiscais impressao_;
    std::optional<QString> impressora_; // chosen at the first note printed
};

// The NF-e editor's print button: the dialog modal over the editor, its first number filled in.
void AbreImpressaoNotasFiscais(tulvar::db::Connection& c, QWidget* editor, qint64 numero, int loja);

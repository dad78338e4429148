#pragma once

#include "catalogue/JanelaCatalogo.h"
#include "parties/EtiquetasMatriciais.h"

#include <functional>
#include <optional>

class QLineEdit;
class QPushButton;

// The two birthday label screens: the `De` and `Ate` day and month boxes and Confirmar.
class TJanelaEtiquetasAniversario : public TJanelaCatalogo {
    Q_OBJECT
public:
    TJanelaEtiquetasAniversario(const QString& caption, QWidget* parent, tulvar::db::Connection* conexao);

    QLineEdit* De = nullptr;
    QLineEdit* Ate = nullptr;
    QPushButton* Confirmar = nullptr;
    QPushButton* Cancelar = nullptr;
    // The printer dialog of the run's first job (the installed printers unless a test chose).
    std::function<std::optional<QString>()> EscolheImpressora;

    // A box left: empty, or a valid day and month, else "Data Inválida !" and the box cleared.
    void DeExit(QLineEdit* campo);
    void confirmarClick();

protected:
    // The labels of the range, each a list of lines.
    virtual QList<QStringList> etiquetas(const tulvar::parties::FaixaAniversario& faixa) = 0;
    bool eventFilter(QObject* o, QEvent* e) override;
};

// "Etiquetas Para Aniversariantes": the customers whose birthday falls in the range.
class TFrmEtiquetasAniversariantes : public TJanelaEtiquetasAniversario {
    Q_OBJECT
public:
    explicit TFrmEtiquetasAniversariantes(QWidget* parent = nullptr,
                                          tulvar::db::Connection* conexao = nullptr);
    ~TFrmEtiquetasAniversariantes() override;

protected:
    QList<QStringList> etiquetas(const tulvar::parties::FaixaAniversario& faixa) override;
};

// "Etiquetas Para Filhos Aniversariantes": one label per dependant whose birthday falls in the
// range, addressed to the dependant at the customer's address.
class TFrmEtiquetasFilhosAniversariantes : public TJanelaEtiquetasAniversario {
    Q_OBJECT
public:
    explicit TFrmEtiquetasFilhosAniversariantes(QWidget* parent = nullptr,
                                                tulvar::db::Connection* conexao = nullptr);
    ~TFrmEtiquetasFilhosAniversariantes() override;

protected:
    QList<QStringList> etiquetas(const tulvar::parties::FaixaAniversario& faixa) override;
};

extern TFrmEtiquetasAniversariantes* FrmEtiquetasAniversariantes;
extern TFrmEtiquetasFilhosAniversariantes* FrmEtiquetasFilhosAniversariantes;

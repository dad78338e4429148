#pragma once

#include "parties/JanelaRelatorio.h"

class QButtonGroup;
class QPushButton;

// The carrier, supplier and service lists: an order choice ("Código" or "Nome", or the two
// options a list gives) and Confirmar.
class TJanelaRelatorioLista : public TJanelaRelatorio {
    Q_OBJECT
public:
    TJanelaRelatorioLista(const QString& caption, const QString& nomeOrdem, const QString& tituloOrdem,
                          QWidget* parent, tulvar::db::Connection* conexao,
                          const QStringList& itensOrdem = {QStringLiteral("Código"), QStringLiteral("Nome")});

    QButtonGroup* Ordem = nullptr;
    QPushButton* Confirmar = nullptr;
    QPushButton* Cancelar = nullptr;

    bool porNome() const; // the second option
    // The query, the matrix question, then the listing or the page report.
    virtual void confirmarClick() = 0;

protected:
    // The focus back on the order choice.
    void focaOrdem();
};

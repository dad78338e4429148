#pragma once

#include "parties/JanelaRelatorio.h"

class QGridLayout;
class QPushButton;
class QStatusBar;
class TCampoCodigoNome;

// What the small product listing screens share: their filters in a grid, a code box with its
// lookup whose status-bar text is each screen's own, the period, "&Confirmar" (which reads
// "Aguarde..." while the report runs) and "C&ancelar", and the status bar.
class TJanelaListagemProdutos : public TJanelaRelatorio {
    Q_OBJECT
public:
    TJanelaListagemProdutos(const QString& caption, const QString& textoF6, QWidget* parent,
                            tulvar::db::Connection* conexao);

    QPushButton* Confirmar = nullptr;
    QPushButton* Cancelar = nullptr;
    QStatusBar* StatusBar1 = nullptr;

    // The report: its checks, its read and the output.
    virtual void confirmarClick() = 0;

protected:
    QGridLayout* grade = nullptr;
    int linha = 0;

    // A labelled code box over `tabela` on the next row; a confirmed lookup focuses "&Confirmar".
    TCampoCodigoNome* campoCodigo(const QString& nomeCodigo, const QString& nomeNome, const QString& tabela,
                                  const QString& tituloPesquisa, const QString& rotulo);
    // The `de` and `ate` boxes, both today: on the next row, or inside `caixa`.
    void campoPeriodo(QWidget* caixa = nullptr);
    // The buttons and the status bar under the filters, the keys, the size: the screen is built.
    void conclui();
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    QString textoF6_;
    QList<QObject*> codigos_;
};

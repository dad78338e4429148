#pragma once

#include "catalogue/JanelaCatalogo.h"

#include <QStringList>

class QListWidget;
class QTabWidget;

// The two tax-book screens: the choice of the book's blocks and nothing more. No book is
// generated from them (no period is asked and nothing is written); the ticks are forgotten when
// the window closes.
class TJanelaSped : public TJanelaCatalogo {
    Q_OBJECT
public:
    TJanelaSped(const QString& caption, const QString& rotulo, const QStringList& blocos,
                tulvar::db::Connection* conexao, QWidget* parent);

    QTabWidget* paginas = nullptr;
    QListWidget* ListaBlocosPisCofins = nullptr;

protected:
    // A check list of `itens`, none ticked.
    static QListWidget* listaMarcar(QWidget* pai, const QString& nome, const QStringList& itens);
    QWidget* configuracoes = nullptr; // the page "Configurações"
};

// "Sped Fiscal (ICMS)": the ICMS/IPI book's blocks, and the registers of block 0 under "Configurações".
class TFrmSpedICMS : public TJanelaSped {
    Q_OBJECT
public:
    explicit TFrmSpedICMS(tulvar::db::Connection* conexao, QWidget* parent = nullptr);
    ~TFrmSpedICMS() override;

    QListWidget* ListaRegistrosBloco0 = nullptr;
};

// "Sped Contribuições (PIS COFINS)": the PIS/COFINS book's blocks; its "Configurações" is empty.
class TFrmSpedContribuicoes : public TJanelaSped {
    Q_OBJECT
public:
    explicit TFrmSpedContribuicoes(tulvar::db::Connection* conexao, QWidget* parent = nullptr);
    ~TFrmSpedContribuicoes() override;
};

extern TFrmSpedICMS* FrmSpedICMS;
extern TFrmSpedContribuicoes* FrmSpedContribuicoes;

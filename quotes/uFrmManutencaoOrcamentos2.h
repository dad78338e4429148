#pragma once

#include "catalogue/uFrmTabelaPrecos.h"
#include "platform/db/Connection.h"
#include "quotes/ManutencaoOrcamentos.h"

#include <QDialog>

#include <functional>
#include <optional>

class QLabel;
class QPushButton;
class QTableView;
class TModeloLinhas;

namespace tulvar::ui {
class ResultModel;
}

// "Manutenção De Orçamentos - Produtos": the items of the quote current in the maintenance list,
// each cell written as it is left, by ItensManutencaoOrcamento's rules; read-only on a booked
// quote. The lines left without product are deleted when it closes.
class TFrmManutencaoOrcamentos2 : public QDialog {
    Q_OBJECT
public:
    struct Orcamento {
        qint64 numero = 0;
        bool lancado = false;
        QString nome_cliente;
    };
    TFrmManutencaoOrcamentos2(tulvar::db::Connection& conexao, const Orcamento& orcamento,
                              const tulvar::quotes::TParametrosManutencao& parametros,
                              QWidget* parent = nullptr);
    ~TFrmManutencaoOrcamentos2() override;

    QTableView* GridOrcamentos2 = nullptr;
    tulvar::ui::ResultModel* Orcamentos2 = nullptr;
    QPushButton* incluir = nullptr;
    QPushButton* excluir = nullptr;
    QLabel* StatusBar0 = nullptr;
    bool CodigoNaoEncontrado = false;

    std::function<bool()> AutorizacaoGerente;
    // The product search (the catalogue's): the chosen code, or nothing.
    std::function<std::optional<qint64>(QWidget*)> PesquisaProduto;
    std::function<TTabelaPrecoEscolhida(qint64)> EscolheTabela;

    void incluirClick();
    void excluirClick();
    // The key of the focused line, or nothing.
    std::optional<qint64> ChaveFocada() const;
    int ColunaDoCampo(const QString& campo) const;

protected:
    void done(int r) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void Releia(std::optional<qint64> pk, const QString& campo, bool abre = false);
    void GravaCelula(int linha, const QString& campo, const QVariant& valor);
    void ProdutoPesquisa();

    tulvar::db::Connection& conexao_;
    Orcamento orcamento_;
    tulvar::quotes::TParametrosManutencao parametros_;
    TModeloLinhas* modelo_ = nullptr;
};

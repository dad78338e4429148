#pragma once

#include "platform/core/Decimal.h"
#include "platform/db/Connection.h"
#include "sales/ItensManutencaoVendas.h"
#include "sales/JanelaLinhasVenda.h"

#include <QHash>

#include <functional>
#include <optional>

class QGroupBox;
class QLabel;
class QPushButton;
class QTableView;

namespace tulvar::ui {
class ResultModel;
}
class TModeloLinhas;
namespace tulvar::sales {
using TModeloLinhasVenda = ::TModeloLinhas;
}
class TFrmManutencaoVendas2;

// The return actions of the items window (the return of the marked lines, its reversal, the
// voucher's reprint). The returns work installs them; until then their buttons stay disabled.
struct TOperacoesItensVenda {
    std::function<void(TFrmManutencaoVendas2&)> devolucao, Estorna_Devolucao, imprime_devolucao;
};
TOperacoesItensVenda& OperacoesItensVenda();

// "Manutenção De Vendas - Produtos": the item lines of a stored sale, edited while the sale is
// not booked, and the lines' returned quantities once it is.
class TFrmManutencaoVendas2 : public tulvar::sales::TJanelaLinhasVenda {
    Q_OBJECT
public:
    struct Venda {
        qint64 numero = 0;
        QString lancado, tipo, nome_cliente;
        std::optional<qint64> codigo_cliente;
    };
    struct Parametros {
        int estacao = 1;
        QString ModoArredondar = QStringLiteral("A");
        bool BloqVU = false;
        bool controlar_credito_pdv = false;
    };
    TFrmManutencaoVendas2(tulvar::db::Connection& conexao, const Venda& venda, const Parametros& parametros,
                          QWidget* parent = nullptr);
    ~TFrmManutencaoVendas2() override;

    QTableView* GridVendas2 = nullptr;
    tulvar::ui::ResultModel* Vendas2 = nullptr;
    QGroupBox* acoes = nullptr;
    QPushButton* incluir = nullptr;
    QPushButton* excluir = nullptr;
    QPushButton* lote = nullptr;
    QPushButton* grade = nullptr;
    QPushButton* devolucao = nullptr;
    QPushButton* Estorna_Devolucao = nullptr;
    QPushButton* imprime_devolucao = nullptr;
    QLabel* StatusBar0 = nullptr;

    bool CodigoNaoEncontrado = false;
    tulvar::Decimal qtd_devolvida_grade, qtd_devolvida_lote;

    void incluirClick();
    void excluirClick();
    void gradeClick();
    void loteClick();
    void PesquisaProduto();
    // Sets the focused line's returned quantity from its breakdown dialogs' returned quantities.
    void verifica_qtd_devolvidas();
    void HabilitaBotoes();

    const Venda& VendaAtual() const { return venda_; }
    const Parametros& ParametrosAtuais() const { return parametros_; }
    tulvar::db::Connection& Conexao() { return conexao_; }
    // The kit hint of a line, read once when the lines were read.
    std::optional<QString> InformaProdutosKit(const QString& tipo, qint64 pk) const;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void AposReler() override;
    void MarcaLancada() override;

private:
    void Grava(int linha, const QString& campo, const QVariant& valor);
    void CodigoProdutoDigitado(int linha, const QString& texto);
    void Escreve(qint64 pk, const QVariantMap& valores, const QString& focaCampo, bool abre);
    bool Tecla(QKeyEvent* e);
    template <typename Dialogo> void AbreDecomposicao();
    QVariantMap ComTotal(int linha, QVariantMap valores) const;

    Venda venda_;
    Parametros parametros_;
    QHash<qint64, QString> dicasKit_;
};

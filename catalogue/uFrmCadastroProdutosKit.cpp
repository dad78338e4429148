// The product register's side of its kit page: the record shows the kit's prices the page's
// saves stored (TPaginaKitProduto holds the page itself).
#include "catalogue/uFrmCadastroProdutos.h"

#include "platform/ui/Guard.h"

#include <QTableView>

using namespace tulvar;
using tulvar::precos::TEditoresPreco;

// The record page shows the kit's new cost, prices, interest and margin. While the kit is only
// shown, its stored row is shown again. While it is being altered, only those five editors change:
// everything else typed stays for the register's own Salvar, with its checks, or for Abandonar;
// and since the new values are stored already, that Salvar does not log them as a price change.
void TFrmCadastroProdutos::MostraPrecoKitNoCadastro(qint64 kit) {
    if (CodigoProdutoAtual() != kit)
        return;
    db::Result r;
    if (!tulvar::ui::guarded([&] {
            r = conexao().exec(QStringLiteral("select * from produtos where codigo = :pCod"),
                               {{QStringLiteral("pCod"), kit}});
        }))
        return;
    if (r.isEmpty())
        return;
    if (editando()) {
        std::array<std::optional<Decimal>, TEditoresPreco::NCampos> precos{};
        for (int c = 0; c < TEditoresPreco::NCampos; ++c)
            precos[size_t(c)] = Precos.Valor(TEditoresPreco::Campo(c));
        precos[TEditoresPreco::Custo] = r.decimal(0, QStringLiteral("custo"));
        precos[TEditoresPreco::Ml] = r.decimal(0, QStringLiteral("ml"));
        precos[TEditoresPreco::PrecoVista] = r.decimal(0, QStringLiteral("preco_vista"));
        precos[TEditoresPreco::Juros] = r.decimal(0, QStringLiteral("juros"));
        precos[TEditoresPreco::PrecoPrazo] = r.decimal(0, QStringLiteral("preco_prazo"));
        Precos.Carrega(precos);
        altera_valor = Precos.ValorOuZero(TEditoresPreco::PrecoVista);
        altera_valor2 = Precos.ValorOuZero(TEditoresPreco::PrecoPrazo);
        altera_valor3 = Precos.ValorOuZero(TEditoresPreco::Custo);
        kitRegravadoNaAlteracao_ = true;
        return;
    }
    Valores gravado;
    for (int c = 0; c < r.columns(); ++c)
        gravado.insert(r.columnName(c).toLower(), r.isNull(0, c) ? QVariant() : QVariant(r.text(0, c)));
    // The template's end of a save shows a stored row again with the search refreshed; it leaves
    // the editing set of buttons, so the browsing set is switched over first.
    HabilitaBotoes(2);
    tulvar::ui::guarded([&] { ConcluiGravacao(gravado); });
    corrigeExcluir();
}

void TFrmCadastroProdutos::ControlesLiberados(bool livre) {
    TFrmCadastro::ControlesLiberados(livre);
    if (livre || !kitRegravadoNaAlteracao_)
        return;
    kitRegravadoNaAlteracao_ = false;
    if (const std::optional<qint64> kit = CodigoProdutoAtual())
        releKitNaPesquisa(*kit);
}

// The alteration of a kit whose prices were stored meanwhile ends: the search grid reads the kit
// again, so that an abandoned alteration shows the stored prices and not the old ones. The grid's
// cursor goes back to the kit's row (a search the kit no longer matches shows the kit alone);
// showing it is left to the end of the alteration.
void TFrmCadastroProdutos::releKitNaPesquisa(qint64 kit) {
    const QSignalBlocker b(Grid->selectionModel());
    if (!tulvar::ui::guarded([&] { RecarregaAposExclusao(); }))
        return;
    posicionaNaPesquisa(kit);
}

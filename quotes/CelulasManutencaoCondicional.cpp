// The customer and seller cells of the consignment list, typed and looked up, and the search of
// a customer's consignments.

#include "platform/ui/Guard.h"
#include "platform/ui/ResultModel.h"
#include "pos/RegrasClienteVenda.h"
#include "quotes/ManutencaoCondicional.h"
#include "quotes/RegrasClienteOrcamento.h"
#include "quotes/uFrmManutencaoCondicional.h"
#include "shell/ModeloLinhas.h"
#include "shell/PesquisaDados.h"
#include "shell/funcoes_mensagens.h"

#include <QTableView>

using namespace tulvar;
using namespace tulvar::quotes;

namespace {

QString S(const char* t) {
    return QString::fromUtf8(t);
}
const char* const kNaoEncontrado = "Código Não Encontrado !";
const char* const kIrregular = "Cliente Com Situação Irregular ! Deseja Continuar Mesmo Assim ?";

} // namespace

// Fills in what the customer and seller searches share. The number of grid columns comes from the
// legends, not from the selected columns: the customer search selects four but names two, and
// credito and spc are still read from the result by name. The legends must therefore follow the
// order of the first selected columns.
void TFrmManutencaoCondicional::PreparaPesquisa(TPesquisaDados& p, const QString& tabela,
                                                const QString& colunas, const QStringList& legendas,
                                                const QString& titulo) {
    p.setConnection(&c_);
    p.TabelaPesquisa.Nome = tabela;
    p.TabelaPesquisa.ChavePrimaria = QStringLiteral("codigo");
    p.TabelaPesquisa.ColunaPesquisa = QStringLiteral("nome");
    p.TabelaPesquisa.SelectColunas = {colunas};
    p.GridPesquisa.DescricaoColunas = legendas;
    p.GridPesquisa.NumeroColunas = int(legendas.size());
    p.TituloPesquisa = titulo;
    p.TipoPesquisa = pdSimples;
    p.JanelaPai = this;
}

// Takes the number from the edited row, not from the current one. Only the two code columns are
// written; a value for another field is dropped.
void TFrmManutencaoCondicional::GravaCelula(int linha, const QString& campo, const QVariant& valor) {
    const auto numero = Condicional1->integer(linha, Condicional1->fieldIndex(QStringLiteral("numero")));
    if (!numero)
        return;
    if (campo == u"codigo_cliente")
        ClienteDigitado(*numero, valor.toString().trimmed());
    else if (campo == u"codigo_vendedor")
        VendedorDigitado(*numero, valor.toString().trimmed());
}

// Writes the typed customer into the header and has the list read again. An empty text clears the
// customer, and so does an unknown code: typing 999 with no such customer alerts, stores no code
// and an empty name, and returns to the customer cell. CodigoNaoEncontrado also marks a customer
// the user turned down, because both cases end in the same return to the cell.
void TFrmManutencaoCondicional::ClienteDigitado(qint64 numero, const QString& texto) {
    CodigoNaoEncontrado = false;
    std::optional<qint64> codigo;
    QString nome;
    if (!texto.isEmpty()) {
        const auto cod = pos::CodigoDigitado(texto);
        // An unreadable text is queried as -1. The test of `cod` below keeps it refused even if a
        // row had that code.
        const db::Result r = c_.exec(S("select nome, credito, spc from clientes where codigo = :nCod"),
                                     {{S("nCod"), cod.value_or(-1)}});
        if (cod && r.rows() > 0) {
            codigo = cod;
            nome = r.text(0, 0);
            // The question is asked only when blocking is on and the customer's standing is
            // irregular; answering no drops the code.
            if (BloqCli && CreditoIrregular(r.text(0, 1).trimmed(), r.text(0, 2).trimmed()) &&
                !Pergunta(S(kIrregular))) {
                codigo.reset();
                CodigoNaoEncontrado = true;
            }
        } else {
            Alerta(S(kNaoEncontrado));
            CodigoNaoEncontrado = true;
        }
    }
    // The name is cut to 100 characters here and in PesquisaCodigo, so typing and searching store
    // the same text.
    GravaClienteCondicional(c_, numero, codigo, nome.left(100));
    ReleiaDepois(numero, CodigoNaoEncontrado ? S("codigo_cliente") : QString(), CodigoNaoEncontrado);
}

// Takes the same path as ClienteDigitado, but with no question of standing and with the name
// stored at full length.
void TFrmManutencaoCondicional::VendedorDigitado(qint64 numero, const QString& texto) {
    CodigoNaoEncontrado = false;
    std::optional<qint64> codigo;
    QString nome;
    if (!texto.isEmpty()) {
        const auto cod = pos::CodigoDigitado(texto);
        const db::Result r =
            c_.exec(S("select nome from vendedores where codigo = :nCod"), {{S("nCod"), cod.value_or(-1)}});
        if (cod && r.rows() > 0) {
            codigo = cod;
            nome = r.text(0, 0);
        } else {
            Alerta(S(kNaoEncontrado));
            CodigoNaoEncontrado = true;
        }
    }
    GravaVendedorCondicional(c_, numero, codigo, nome);
    ReleiaDepois(numero, CodigoNaoEncontrado ? S("codigo_vendedor") : QString(), CodigoNaoEncontrado);
}

void TFrmManutencaoCondicional::PesquisaCodigo() {
    const auto numero = NumeroAtual();
    // The field is read before the edit is abandoned below, while the current cell is still the
    // one the search was called from.
    const QString campo = modelo_->campo(GridCondicional1->currentIndex().column());
    // The model's own flags decide, so a cell that cannot be typed into cannot be filled through
    // the search either.
    if (!numero || !(modelo_->flags(GridCondicional1->currentIndex()) & Qt::ItemIsEditable))
        return;
    AbandonaEdicao(GridCondicional1);
    TPesquisaDados p;
    if (campo == u"codigo_cliente") {
        PreparaPesquisa(p, S("clientes"), S("nome, codigo, credito, spc"), {S("Nome"), S("Código")},
                        S("Pesquisa De Clientes"));
        if (!p.Execute())
            return;
        const TPesquisaQuery& r = p.ResultadoPesquisa();
        // Turning the customer down here returns before anything is written, so the header keeps
        // its former customer. A typed code that is turned down is cleared instead.
        if (BloqCli &&
            CreditoIrregular(r.FieldText(S("credito")).trimmed(), r.FieldText(S("spc")).trimmed()) &&
            !Pergunta(S(kIrregular)))
            return;
        GravaClienteCondicional(c_, *numero, r.FieldInteger(S("codigo")), r.FieldText(S("nome")).left(100));
        // Moves on to the seller cell, the next to fill; after a seller is chosen no cell is
        // named.
        ReleiaDepois(*numero, S("codigo_vendedor"), false);
    } else if (campo == u"codigo_vendedor") {
        PreparaPesquisa(p, S("vendedores"), S("codigo, nome"), {S("Código"), S("Despesa")},
                        S("Pesquisa De Vendedores"));
        if (!p.Execute())
            return;
        const TPesquisaQuery& r = p.ResultadoPesquisa();
        GravaVendedorCondicional(c_, *numero, r.FieldInteger(S("codigo")), r.FieldText(S("nome")));
        ReleiaDepois(*numero, QString(), false);
    }
}

void TFrmManutencaoCondicional::PesquisarClick() {
    TPesquisaDados p;
    p.setConnection(&c_);
    p.TabelaPesquisa.Nome = S("condicional1");
    p.TabelaPesquisa.ChavePrimaria = S("numero");
    p.TabelaPesquisa.ColunaPesquisa = S("numero");
    // One string of nine columns, in the same order as the nine legends below. A column added here
    // needs its legend and a new NumeroColunas.
    p.TabelaPesquisa.SelectColunas = {
        S("numero, emissao, codigo_cliente, nome_cliente, codigo_vendedor, nome_vendedor, total, lancado, "
          "nome_usuario")};
    p.GridPesquisa.DescricaoColunas = {S("Lançamento"), S("Emissão"),         S("Código Cliente"),
                                       S("Cliente"),    S("Código Vendedor"), S("Vendedor"),
                                       S("Total"),      S("Lançado"),         S("Usuário")};
    p.GridPesquisa.NumeroColunas = 9;
    p.TituloPesquisa = S("Pesquisa De Contas A Condicionais");
    p.TipoPesquisa = pdAvancada;
    p.JanelaPai = this;
    if (!p.Execute())
        return;
    const TPesquisaQuery& r = p.ResultadoPesquisa();
    // The number leads the list to the consignment that was found, while the customer, if there is
    // one, becomes the listed customer. Both are taken from the result before the list is
    // reopened.
    const auto numero = r.FieldInteger(S("numero"));
    // A header without a customer has no other consignments to show with it: the list stays.
    if (const auto cliente = r.FieldInteger(S("codigo_cliente")))
        clienteListado_ = cliente;
    AbreLista(numero);
    GridCondicional1->setFocus();
}

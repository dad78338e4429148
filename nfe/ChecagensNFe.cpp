/*
 * Loads a station's note settings and decides whether a note may be saved, reading the database
 * but never writing to it. The settings, product and customer checks each return either `kOk` or
 * the message to show. ConfereNota puts its own header checks before those three and returns the
 * first failure, together with the part of the editor it concerns. The remaining functions turn
 * single settings into a status text or into decimal places and display formats.
 */
#include "nfe/ChecagensNFe.h"

#include <QStringList>

using namespace tulvar;

namespace nfe {

namespace {
QString S(const char* t) {
    return QString::fromUtf8(t);
}
// ConfereNota compares the checks' results with this exact text, so a check that passes must
// return it and not an empty string.
const QString kOk = QStringLiteral("ok");
const QString kQuebra = QStringLiteral("\r\n");

// No row, an unknown column and a null value all come back as nullopt, so the caller cannot tell
// them apart.
std::optional<int> Inteiro(const db::Result& r, const char* coluna) {
    const int i = r.column(QString::fromLatin1(coluna));
    if (r.isEmpty() || i < 0)
        return std::nullopt;
    const auto v = r.integer(0, i);
    return v ? std::optional<int>(int(*v)) : std::nullopt;
}
QString Texto(const db::Result& r, const char* coluna) {
    const int i = r.column(QString::fromLatin1(coluna));
    return r.isEmpty() || i < 0 ? QString() : r.text(0, i);
}
// A column the model lacks reads as empty, so validaProdutos reports it as a field not filled in.
QString TextoLinha(const ui::ResultModel& m, int linha, const char* coluna) {
    const int f = m.fieldIndex(QString::fromLatin1(coluna));
    return f < 0 ? QString() : m.text(linha, f);
}
} // namespace

// Columns are fetched by name from `select *`, so one absent from the table leaves its field empty
// instead of raising. Without a row for the station and store, `encontrado` is false and
// validaParametros then stops at the certificate message.
TParametrosEditorNFe CarregaParametrosEditor(db::Connection& c, int estacao, int loja) {
    const auto r = c.exec(S("SELECT * FROM parametros_nota WHERE estacao = :pEst and loja = :wL"),
                          {{S("pEst"), estacao}, {S("wL"), loja}});
    TParametrosEditorNFe p;
    p.encontrado = !r.isEmpty();
    p.certificado_numserie = Texto(r, "certificado_numserie");
    p.geral_formaemissao = Inteiro(r, "geral_formaemissao");
    p.emitente_cnpj = Texto(r, "emitente_cnpj");
    p.emitente_cep = Texto(r, "emitente_cep");
    p.dados_adicionais = Texto(r, "dados_adicionais");
    p.casas_decimais_qtd = Inteiro(r, "casas_decimais_qtd");
    p.casas_decimais = Inteiro(r, "casas_decimais");
    p.geral_regimecrt = Inteiro(r, "geral_regimecrt");
    return p;
}

// An unset form equals neither number, so it does not count as contingency.
bool FormaContingencia(std::optional<int> forma) {
    return forma == 3 || forma == 4;
}

// Any form other than 3 and 4, an unset one included, gives "Gerada".
QString StatusSalvo(std::optional<int> forma) {
    if (forma == 3)
        return S("DPEC");
    if (forma == 4)
        return S("FS-DA");
    return S("Gerada");
}

// Stops at the first missing setting, so the user sees them one at a time in this order. The
// emission form only has to be present; its number is not judged here.
QString validaParametros(const TParametrosEditorNFe& p) {
    if (p.certificado_numserie.trimmed().isEmpty())
        return S("Nenhum Certificado Selecionado, Verifique os Parametros Gerais do Sistema");
    if (!p.geral_formaemissao)
        return S("Forma de Emissão não Configurada, Verifique os Parametros Gerais do Sistema");
    if (p.emitente_cnpj.isEmpty())
        return S("CNPJ do Emitente não Configurado, Verifique os Parametros Gerais do Sistema");
    if (p.emitente_cep.isEmpty())
        return S("CEP do Emitente não Configurado, Verifique os Parametros Gerais do Sistema");
    return kOk;
}

// Collects every failure instead of stopping at the first: a product 12 without CFOP and NCM adds
// two lines, each with its code. Only rows already loaded in the model are examined, so the caller
// must have loaded the whole note. With no rows the result is `kOk`.
QString validaProdutos(db::Connection& c, const ui::ResultModel& nota2) {
    QString falhas;
    for (int i = 0; i < nota2.loadedRows(); ++i) {
        const QString codigo = TextoLinha(nota2, i, "codigo_produto");
        const auto falha = [&](const char* texto) {
            falhas += S(" Produto:") + codigo + QString::fromUtf8(texto) + kQuebra;
        };
        if (TextoLinha(nota2, i, "cfop").isEmpty())
            falha(" CFOP não Informado");
        if (TextoLinha(nota2, i, "ncm").trimmed().isEmpty())
            falha(" Código NCM não Informado");
        if (TextoLinha(nota2, i, "cst_icms").isEmpty())
            falha(" Código da Situação Tributaria do ICMS não Informada");
        // The origin is read from the product's record, not from the note's row, with one query
        // per item. A row without a product code, or with a code not in `produtos`, leaves it
        // empty and is reported as such.
        QString origem;
        if (const auto cod = nota2.integer(i, nota2.fieldIndex(S("codigo_produto")))) {
            const auto r =
                c.exec(S("select classifica_origem from produtos where codigo = :pCod"), {{S("pCod"), *cod}});
            origem = r.isEmpty() ? QString() : r.text(0, 0);
        }
        if (origem.trimmed().isEmpty())
            falha(" Campo Origem deve ser preenchido");
    }
    return falhas.isEmpty() ? kOk : falhas;
}

// Unlike validaProdutos, this returns at the first gap, so its message holds a single line.
QString validaClientes(db::Connection& c, const QVariant& codigo_cliente) {
    db::Result r;
    if (codigo_cliente.isValid() && !codigo_cliente.isNull())
        r = c.exec(S("select cpf, cnpj, cep, numero, codigo_cidade, contribuinte_icms, ie from clientes "
                     "where codigo = :pCod"),
                   {{S("pCod"), codigo_cliente.toLongLong()}});
    // A note without a customer and a code not found both leave `r` empty and get this message.
    // The empty test must stay first, because the lines below read row 0. Either document is
    // enough: the message appears only when both are empty.
    if (r.isEmpty() || (r.text(0, S("cpf")).isEmpty() && r.text(0, S("cnpj")).isEmpty()))
        return S("Cliente: CPF ou CNPJ não Informado") + kQuebra;
    if (r.text(0, S("cep")).trimmed().isEmpty())
        return S("Cliente: CEP não Informado") + kQuebra;
    if (r.text(0, S("numero")).trimmed().isEmpty())
        return S("Cliente: Número não Informado") + kQuebra;
    if (r.isNull(0, S("codigo_cidade")) || r.text(0, S("codigo_cidade")).isEmpty())
        return S("Cliente: Código da Cidade não Informado") + kQuebra;
    // The state registration is required only when `contribuinte_icms` is 1; a null there does not
    // ask for it.
    if (r.integer(0, S("contribuinte_icms")) == 1 && r.text(0, S("ie")).isEmpty())
        return S("Cliente: Inscrição Estadual não Informada") + kQuebra;
    return kOk;
}

// The order decides which message the user sees: contingency, freight, referenced notes, then
// settings, products and customer. The first three name the place to correct, while the last three
// return `Nenhum`. nullopt means that the note passed.
std::optional<TFalhaSalvar> ConfereNota(db::Connection& c, const TCabecalhoNFe& cab,
                                        const TParametrosEditorNFe& p, int referenciadas,
                                        const ui::ResultModel& nota2) {
    if (FormaContingencia(p.geral_formaemissao)) {
        const QString j = cab.value(S("justificacontingencia")).toString();
        if (j.isEmpty())
            return TFalhaSalvar{S("Para Emitir uma Nota em Contingencia é preciso informar a Justificativa"),
                                TDestinoFalha::Contingencia};
        // The justification is counted as typed: 14 characters fail and 15 pass.
        if (j.size() < 15)
            return TFalhaSalvar{
                S("Justificativa de Emissao em Contingencia deve conter no minimo 15 Caracteres!"),
                TDestinoFalha::Contingencia};
    }
    const Decimal frete = cab.value(S("valor_frete")).value<Decimal>();
    // Option "3" is refused only together with a freight value above zero; with zero freight it
    // passes.
    if (cab.value(S("frete")).toString() == u"3" && frete > Decimal(0, 0))
        return TFalhaSalvar{S("Se a Nota Possuir frete, você deve selecionar uma opção de frete!"),
                            TDestinoFalha::Frete};
    const auto finalidade = cab.value(S("finalidade"));
    // Purposes 3 and 1 need at least one referenced note, each with its own message; other values,
    // or no purpose at all, pass without one.
    if (referenciadas == 0 && finalidade.isValid() && finalidade.toInt() == 3)
        return TFalhaSalvar{S("Para Emitir a nota de devolução precisa referenciar pelo menos uma NFe"),
                            TDestinoFalha::Referenciadas};
    if (referenciadas == 0 && finalidade.isValid() && finalidade.toInt() == 1)
        return TFalhaSalvar{S("Para Emitir a nota Complementar precisa referenciar pelo menos uma NFe"),
                            TDestinoFalha::Referenciadas};
    // The list is built before the loop starts, so all three checks run, with their queries, even
    // when the settings already fail. Only the first failure in list order is returned.
    for (const QString& r :
         {validaParametros(p), validaProdutos(c, nota2), validaClientes(c, cab.value(S("codigo_cliente")))})
        if (r != kOk)
            return TFalhaSalvar{r, TDestinoFalha::Nenhum};
    return std::nullopt;
}

// Quantity and unit value are set independently. A setting that is absent or outside the handled
// values leaves the defaults of TCasasNFe for its part, so a quantity setting of 5 changes
// nothing.
TCasasNFe CasasNFe(std::optional<int> casas_decimais_qtd, std::optional<int> casas_decimais) {
    TCasasNFe k;
    if (casas_decimais_qtd == 3) {
        k.qtd = 3;
        k.formatoQtd = S("#,###0.000");
        k.qCom = 3;
    } else if (casas_decimais_qtd == 4) {
        k.qtd = 4;
        k.formatoQtd = S("#,####0.0000");
        k.qCom = 4;
    }
    static const char* const kFormatos[] = {"#,##0.00", "#,###0.000", "#,####0.0000", "#,#####0.00000",
                                            "#,######0.000000"};
    // The range test also guards the array index: 2 picks entry 0 and 6 picks entry 4, the last. A
    // setting of 4 gives entry 2, "#,####0.0000", with four places in both `valorUn` and `vUnCom`.
    // Widening the range means adding a format for each new value.
    if (casas_decimais && *casas_decimais >= 2 && *casas_decimais <= 6) {
        k.valorUn = *casas_decimais;
        k.formatoValorUn = QString::fromLatin1(kFormatos[*casas_decimais - 2]);
        k.vUnCom = *casas_decimais;
    }
    return k;
}

} // namespace nfe

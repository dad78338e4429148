/*
 * Turns the recipient of an imported note into a customer row. The formatters bring document,
 * postal code and phone to the register's punctuated text, and the last function builds one list
 * of columns and values from them. That list feeds either an update or an insert, depending on
 * whether the formatted document is already registered. The lock, the search and the write must
 * share the caller's transaction, since the lock ends with it.
 */
#include "nfe/ImportacaoClienteNFe.h"

#include "platform/fiscal/Formato.h"
#include "shell/funcoes_texto.h"
#include "shell/funcoes_validacao.h"

using namespace tulvar;

namespace nfe {

namespace {
QString S(const char* t) {
    return QString::fromUtf8(t);
}
} // namespace

QString DocumentoFormatado(const QString& documento) {
    const QString d = RetirarCaracteres(documento, S("./-\\")).trimmed();
    if (d.size() <= 11) {
        // Leading zeros lost by the sender are put back: "1234567890" becomes "01234567890", then
        // "012.345.678-90".
        const QString n = d.rightJustified(11, u'0');
        return n.left(3) + u'.' + n.mid(3, 3) + u'.' + n.mid(6, 3) + u'-' + n.mid(9, 2);
    }
    const QString n = d.rightJustified(14, u'0');
    return n.left(2) + u'.' + n.mid(2, 3) + u'.' + n.mid(5, 3) + u'/' + n.mid(8, 4) + u'-' + n.mid(12, 2);
}

QString CepFormatado(const QString& cep) {
    const QString d = fiscal::SoDigitos(cep);
    if (d.isEmpty())
        return {};
    const QString n = d.rightJustified(8, u'0');
    return n.left(5) + u'-' + n.mid(5);
}

QString TelefoneFormatado(const QString& fone) {
    const QString d = fiscal::SoDigitos(fone);
    // Too short to split into area code, four digits and a rest, so the bare digits are returned.
    if (d.size() < 6)
        return d;
    // The rest takes the extra digit: "11987654321" gives "(11)9876-54321".
    return u'(' + d.left(2) + u')' + d.mid(2, 4) + u'-' + d.mid(6);
}

TClienteImportado GravaClienteImportado(db::Connection& c, const fiscal::DestinatarioNFe& d) {
    const QString digitos = RetirarCaracteres(d.CNPJ.isEmpty() ? d.CPF : d.CNPJ, S("./-\\")).trimmed();
    const bool pessoaFisica = digitos.size() <= 11;
    const QString documento = digitos.isEmpty() ? QString() : DocumentoFormatado(digitos);
    // Without an address the columns below are still written, with empty values.
    const fiscal::EnderecoNFe e = d.enderDest.value_or(fiscal::EnderecoNFe{});
    const int contribuinte = d.indIEDest == 1 ? 1 : d.indIEDest == 2 ? 2 : 9;
    TClienteImportado r;
    r.nome = d.xNome.left(100);
    const db::Params dados{
        {S("nome"), r.nome},
        {S("ie"), d.IE.left(20)},
        {S("inscricao_municipal"), d.IM.left(15)},
        {S("email"), d.email.left(50)},
        {S("pessoa"), pessoaFisica ? S("F") : S("J")},
        {pessoaFisica ? S("cpf") : S("cnpj"), documento.isEmpty() ? QVariant() : documento},
        {S("contribuinte_icms"), contribuinte},
        {S("cep"), CepFormatado(e.CEP)},
        {S("endereco"), e.xLgr.left(100)},
        {S("codigo_cidade"), e.cMun.left(7)},
        {S("nome_cidade"), e.xMun.left(100)},
        {S("codigo_estado"), UFToInt(e.UF)},
        {S("nome_estado"), e.UF.left(2)},
        {S("numero"), e.nro.left(10)},
        {S("complemento"), e.xCpl.left(100)},
        {S("bairro"), e.xBairro.left(25)},
        {S("telefone"), TelefoneFormatado(e.fone).left(15)}};
    db::Result achado;
    // Two stations importing the same new customer at once register it once.
    if (!documento.isEmpty())
        c.exec(S("select pg_advisory_xact_lock(hashtext(:pDoc))"),
               {{S("pDoc"), QString(S("clientes:") + documento)}});
    // Searched after the lock, so a row committed by the station that held it is found. Without a
    // document there is no search and a new row is inserted.
    if (!documento.isEmpty())
        achado =
            c.exec(S("select codigo from clientes where cpf = :pDoc or cnpj = :pDoc order by codigo limit 1"),
                   {{S("pDoc"), documento}});
    QStringList nomes, marcas, sets;
    db::Params p;
    int i = 0;
    // Both statements share the markers: the first column gives "nome = :c0" for the update,
    // "nome" and ":c0" for the insert.
    for (const auto& [coluna, valor] : dados) {
        const QString marca = QStringLiteral("c%1").arg(i++);
        nomes << coluna;
        marcas << u':' + marca;
        sets << coluna + QStringLiteral(" = :") + marca;
        p.append({marca, valor});
    }
    if (!achado.isEmpty()) {
        r.codigo = *achado.integer(0, 0);
        p.append({S("pCod"), r.codigo});
        c.exec(S("update clientes set ") + sets.join(S(", ")) + S(" where codigo = :pCod"), p);
        return r;
    }
    // Added after the loop, so it reaches the insert lists but not `sets`.
    nomes << S("sexo");
    marcas << S("'M'");
    r.codigo = *c.exec(S("insert into clientes (") + nomes.join(u',') + S(") values (") + marcas.join(u',') +
                           S(") returning codigo"),
                       p)
                    .integer(0, 0);
    return r;
}

} // namespace nfe

/*
 * Moves goods between stores through a text file: the sender lowers its stock and writes the file,
 * the receiver parses it and raises its own. Writer and parser share one layout of fields split by
 * "|", so a change to one needs the same in the other. Export and import post line by line inside
 * one booking, take the transfer number first under a lock, and add a history row per line.
 */
#include "stock/TransfereProdutos.h"

#include "catalogue/MovimentoEstoque.h"
#include "catalogue/ProdutoCadastro.h"
#include "platform/core/Clock.h"
#include "platform/core/Failure.h"
#include "platform/db/Booking.h"
#include "platform/fiscal/ImpressoraFiscal.h"

#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>

namespace tulvar::estoque {

namespace {

QString S(const char* t) {
    return QString::fromUtf8(t);
}
QVariant V(const Decimal& d) {
    return QVariant::fromValue(d);
}

const char* const kTitulos = "Código|Descrição do Produto|Qtd Transferida|Custo|Preco a Vista|";

QString NomeNaLinha(QString nome) {
    for (QChar& ch : nome)
        if (ch == u'|' || ch == u'\t' || ch == u'\r' || ch == u'\n')
            ch = u' ';
    return nome.left(100);
}

// "12", "2,5", "-3,25": the general form the file carries.
std::optional<Decimal> NumeroDoArquivo(const QString& campo) {
    // Takes an optional minus, up to 15 digits and, after a comma, up to 15 more: "2,5" passes,
    // while "2.5", "+2", "1e3", "2," and an empty field do not.
    static const QRegularExpression forma(S("^-?[0-9]{1,15}(,[0-9]{1,15})?$"));
    if (!forma.match(campo).hasMatch())
        return std::nullopt;
    QString t = campo;
    t.replace(u',', u'.');
    return Decimal::parse(t);
}

[[noreturn]] void Invalido(int linha, const char* motivo) {
    throw Failure(S("Arquivo inválido na linha ") + QString::number(linha) + S(": ") + S(motivo));
}

// "Largest plus one" under the lock of the rule of GeraSequencia, held to the end of the
// transaction, so two stations never share a number.
int ProximoNumero(db::Connection& c) {
    // Call it inside a transaction, since the lock is released at its end. Export and import use
    // read committed, where the select below gets a fresh snapshot after the wait and so sees the
    // number the last holder committed.
    c.exec(S("select pg_advisory_xact_lock(hashtext(:pT), 0)"),
           {{S("pT"), S("GeraSequencia:transfere_produtos")}});
    // On an empty table max is null and counts as 0, so the first number is 1.
    const db::Result r = c.exec(S("select coalesce(max(numero), 0) + 1 as n from transfere_produtos"));
    return static_cast<int>(r.integerOr(0, S("n"), 1));
}

// Product and name come apart from l because an import books the receiver's product with the
// sender's cost, price and quantity. The quantity keeps the line's sign for goods out as well;
// tipo tells the direction.
void InsereHistorico(db::Connection& c, int numero, const QString& tipo, qint64 codigo, const QString& nome,
                     const TLinhaTransfere& l) {
    c.exec(S("insert into transfere_produtos (numero, data, tipo, codigo_produto, nome_produto, custo, "
             "preco_vista, qtd_transferida) values (:pNum, :pData, :pTipo, :pCod, :pNome, :pCusto, :pPv, "
             ":pQtd)"),
           {{S("pNum"), numero},
            {S("pData"), Clock::today()},
            {S("pTipo"), tipo},
            {S("pCod"), codigo},
            {S("pNome"), nome.left(100)},
            {S("pCusto"), V(l.custo)},
            {S("pPv"), V(l.precoVista)},
            {S("pQtd"), V(l.qtd)}});
}

} // namespace

// Code 12 named "A|B" goes out as "12|A B|" and the three numbers, each closed by "|". That last
// "|" gives a sixth, empty field on reading.
QByteArray ArquivoTransfere(const QString& cnpj, const QList<TLinhaTransfere>& linhas) {
    QString t = cnpj + S("|\r\n") + S(kTitulos) + S("\r\r\n") + S("\r\r\n");
    for (const TLinhaTransfere& l : linhas)
        t += QString::number(l.codigo) + u'|' + NomeNaLinha(l.nome) + u'|' + FormatoGeral(l.qtd) + u'|' +
             FormatoGeral(l.custo) + u'|' + FormatoGeral(l.precoVista) + S("|\r\r\n");
    return fiscal::ParaCP1252(t);
}

TArquivoTransfere LeArquivoTransfere(const QByteArray& bytes, const QString& cnpjProprio) {
    TArquivoTransfere a;
    const QStringList linhas = fiscal::DeCP1252(bytes).split(u'\n');
    int entrada = 0;
    static const QRegularExpression corte(S("[\t\r]"));
    // 18 digits fit a qint64, so toLongLong below cannot overflow.
    static const QRegularExpression digitos(S("^[0-9]{1,18}$"));
    for (int i = 0; i < linhas.size(); ++i) {
        for (const QString& e : linhas[i].split(corte, Qt::SkipEmptyParts)) {
            ++entrada;
            const QStringList campos = e.split(u'|');
            if (entrada == 1) {
                a.cnpj = campos.value(0);
                if (a.cnpj == cnpjProprio)
                    throw Failure(S("Impossivel importação para o mesmo CNPJ de exportação!"));
                continue;
            }
            if (entrada == 2)
                continue; // the titles
            const int n = i + 1;
            if (campos.size() < 5)
                Invalido(n, "a linha não tem os cinco campos");
            if (!digitos.match(campos[0]).hasMatch())
                Invalido(n, "código inválido");
            TLinhaTransfere l;
            l.codigo = campos[0].toLongLong();
            l.nome = campos[1].left(100);
            const auto qtd = NumeroDoArquivo(campos[2]), custo = NumeroDoArquivo(campos[3]),
                       preco = NumeroDoArquivo(campos[4]);
            if (!qtd)
                Invalido(n, "quantidade inválida");
            if (!custo)
                Invalido(n, "custo inválido");
            if (!preco)
                Invalido(n, "preço à vista inválido");
            l.qtd = *qtd;
            l.custo = *custo;
            l.precoVista = *preco;
            a.linhas << l;
        }
    }
    // Counts entries, not items: a file with just the CNPJ and the titles returns no lines and no
    // error.
    if (entrada == 0)
        Invalido(1, "o arquivo está vazio");
    return a;
}

QString NomeArquivoTransfere(const QString& escolhido) {
    return escolhido.endsWith(S(".txt"), Qt::CaseInsensitive) ? escolhido : escolhido + S(".txt");
}

int ExportaTransfere(db::Connection& c, const QString& caminho, const QString& cnpj,
                     const QList<TLinhaTransfere>& linhas, const TProgressoTransfere& progresso) {
    QSaveFile arquivo(caminho);
    const QByteArray bytes = ArquivoTransfere(cnpj, linhas);
    // Written before the booking, so an unwritable place stops the export with the stock
    // untouched. Until commit() the bytes sit in a temporary file, which QSaveFile drops if an
    // exception leaves this method.
    if (!arquivo.open(QIODevice::WriteOnly) || arquivo.write(bytes) != bytes.size())
        throw Failure(S("Não foi possível gravar o arquivo ") + caminho, arquivo.errorString());
    int numero = 0;
    db::runBooking(c, db::Isolation::ReadCommitted, [&](db::Transaction&) {
        // Number and counter are set inside the booking, so a repeated run starts both over.
        numero = ProximoNumero(c);
        int feitos = 0;
        for (const TLinhaTransfere& l : linhas) {
            TAlteracaoEstoque a;
            a.produto = l.codigo;
            a.qtd = -l.qtd;
            a.registraLog = false;
            AlteraEstoqueProduto(c, a);
            InsereHistorico(c, numero, S("S"), l.codigo, l.nome, l);
            if (progresso)
                progresso(++feitos);
        }
    });
    // The database has committed by now, so a failed rename cannot take the stock back; the
    // message gives the transfer number instead.
    if (!arquivo.commit())
        throw Failure(S("O estoque foi baixado (transferência ") + QString::number(numero) +
                          S("), mas não foi possível gravar o arquivo ") + caminho,
                      arquivo.errorString());
    return numero;
}

std::optional<TProdutoProprio> ProdutoProprio(db::Connection& c, qint64 codigo) {
    const db::Result r = c.exec(S("select codigo, nome, coalesce(preco_vista, 0) as pv from produtos where "
                                  "codigo = :pCod"),
                                {{S("pCod"), codigo}});
    if (r.isEmpty())
        return std::nullopt;
    return TProdutoProprio{codigo, r.text(0, S("nome")), r.decimalOr(0, S("pv"))};
}

std::optional<TProdutoProprio> VinculoTransfere(db::Connection& c, qint64 codigoOrigem) {
    const db::Result r =
        c.exec(S("select vincula_transfere from produtos where codigo = :pCod"), {{S("pCod"), codigoOrigem}});
    // No row and an empty link both end as none; a link to a product that no longer exists does so
    // in ProdutoProprio.
    const std::optional<qint64> v = r.isEmpty() ? std::nullopt : r.integer(0, 0);
    if (!v)
        return std::nullopt;
    return ProdutoProprio(c, *v);
}

int ImportaTransfere(db::Connection& c, const QList<TLinhaImporta>& linhas,
                     const TProgressoTransfere& progresso) {
    // Checked for the whole list before the booking, because the loop below dereferences
    // codigoCorreto unchecked.
    for (const TLinhaImporta& l : linhas)
        if (!l.codigoCorreto)
            throw Failure(S("Preencha todos os Seus Produtos!"));
    int numero = 0;
    db::runBooking(c, db::Isolation::ReadCommitted, [&](db::Transaction&) {
        numero = ProximoNumero(c);
        const QDate hoje = c.exec(S("select current_date as d")).date(0, 0).value_or(QDate());
        int feitos = 0;
        for (const TLinhaImporta& l : linhas) {
            TAlteracaoEstoque a;
            a.produto = *l.codigoCorreto;
            a.qtd = l.origem.qtd;
            a.registraLog = false;
            a.colunas = {{S("custo"), V(l.origem.custo)}, {S("ultima_entrada"), hoje}};
            AlteraEstoqueProduto(c, a);
            // The link sits on the receiver's row whose code equals the sender's; with no such row
            // the update changes nothing and no link is kept. For a code sent twice the later line
            // wins.
            c.exec(S("update produtos set vincula_transfere = :pProprio where codigo = :pOrigem"),
                   {{S("pProprio"), *l.codigoCorreto}, {S("pOrigem"), l.origem.codigo}});
            InsereHistorico(c, numero, S("E"), *l.codigoCorreto, l.nomeCorreto, l.origem);
            if (progresso)
                progresso(++feitos);
        }
    });
    return numero;
}

// Sorts by the history table's own codigo, not the product's code. A null cost or quantity counts
// as 0, so its total is 0; cost 2.50 by quantity 4 gives 10.
QList<TLinhaHistorico> HistoricoTransfere(db::Connection& c, const QDate& de, const QDate& ate,
                                          const QString& tipo) {
    const db::Result r = c.exec(
        S("select numero, data, codigo_produto, nome_produto, coalesce(custo, 0) as custo, "
          "coalesce(qtd_transferida, 0) as qtd from transfere_produtos where data between :pDe and :pAte "
          "and tipo = :pTipo order by codigo"),
        {{S("pDe"), de}, {S("pAte"), ate}, {S("pTipo"), tipo}});
    QList<TLinhaHistorico> l;
    for (int i = 0; i < r.rows(); ++i) {
        TLinhaHistorico h;
        h.numero = static_cast<int>(r.integerOr(i, S("numero"), 0));
        h.data = r.date(i, S("data")).value_or(QDate());
        h.tipo = tipo == S("E") ? S("ENTRADA") : S("SAÍDA");
        h.codigo = r.integerOr(i, S("codigo_produto"), 0);
        h.nome = r.text(i, S("nome_produto"));
        h.custo = r.decimalOr(i, S("custo"));
        h.qtd = r.decimalOr(i, S("qtd"));
        h.total = h.custo * h.qtd;
        l << h;
    }
    return l;
}

} // namespace tulvar::estoque

/*
 * Loads boletos as titles onto one bank component per account and produces each account's
 * remittance file and PDF from them. A remittance run takes a new number, reads the titles and
 * marks the boletos under it, and writes the files to a temporary folder, from which they move to
 * the bank folders once the booking has committed. Called without a number, the same loading only
 * reads. The screen's lists, the exclusion of a boleto and two small lookups stand beside this
 * path.
 */
#include "payables/RemessaBoletos.h"

#include "payables/CicloBoleto.h"
#include "platform/boleto/Bancos.h"
#include "platform/boleto/Impressao.h"
#include "platform/boleto/Remessa.h"
#include "platform/boleto/Titulos.h"
#include "platform/core/Failure.h"
#include "platform/db/Booking.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <future>
#include <map>

namespace tulvar::payables {

namespace {

QString S(const char* t) {
    return QString::fromUtf8(t);
}

// Goes after an existing condition, hence the leading AND. Only open receivables not yet
// generated, on a boleto not yet in a remittance, pass it, so a boleto already sent yields no
// title when it is listed again.
const char* const kRestricaoRemessa = " AND RECEBER.RECEBIDO = 'N' AND RECEBER.BOLETO_GERADO = 'N' AND "
                                      "RECEBER.GERAR_BOLETO = 'S' AND BOLETOS.REMESSA_GERADA = 'N'";

// The titles of one boleto by its kind; a file's titles in installment order.
db::Result TitulosBoleto(db::Connection& c, const db::Result& bol, int i, bool remessa) {
    const QString restricao = remessa ? S(kRestricaoRemessa) : QString();
    const qint64 venda = bol.integerOr(i, S("numero_venda"), 0);
    // The sale number decides first, even when `gerar_um_boleto` is set. The search is by sale, so
    // `lancamento` plays no part in it.
    if (venda > 0)
        return c.exec(S("SELECT RECEBER.VALOR, RECEBER.VENCIMENTO, RECEBER.EMISSAO, VENDAS3.NUMERO_PARCELA, "
                        "RECEBER.NOSSO_NUMERO AS NN_R, VENDAS3.NUMERO, VENDAS3.NUMERO_PARCELA FROM BOLETOS, "
                        "RECEBER, VENDAS3 WHERE RECEBER.BOLETO_REFERENCIA = BOLETOS.LANCAMENTO AND "
                        "BOLETOS.NUMERO_VENDA = :wCOD AND RECEBER.LANCAMENTO = VENDAS3.RECEBER AND "
                        "BOLETOS.EXCLUIDO = FALSE ") +
                          restricao + S(" ORDER BY VENDAS3.NUMERO_PARCELA, RECEBER.LANCAMENTO"),
                      {{S("wCOD"), venda}});
    const qint64 lancamento = bol.integerOr(i, S("lancamento"), 0);
    // One row per nosso número and pair of dates: receivables of 100.00 and 50.00 under one number
    // give a single title of 150.00. In a remittance the restriction applies before the sum, so
    // with the 50.00 already received the title is 100.00.
    if (bol.flag(i, S("gerar_um_boleto")).value_or(false))
        return c.exec(
            S("SELECT BOLETOS.VENCIMENTO, BOLETOS.EMISSAO, SUM(COALESCE(RECEBER.VALOR,0)) as valor, 1 "
              "AS NUMERO_PARCELA, RECEBER.NOSSO_NUMERO AS NN_R FROM BOLETOS, RECEBER WHERE "
              "RECEBER.BOLETO_REFERENCIA = BOLETOS.LANCAMENTO AND BOLETOS.LANCAMENTO = :wCOD AND "
              "BOLETOS.EXCLUIDO = FALSE") +
                restricao +
                S(" GROUP BY BOLETOS.VENCIMENTO, BOLETOS.EMISSAO, RECEBER.NOSSO_NUMERO ORDER BY "
                  "RECEBER.NOSSO_NUMERO"),
            {{S("wCOD"), lancamento}});
    return c.exec(S("SELECT RECEBER.VALOR, RECEBER.VENCIMENTO, RECEBER.EMISSAO, 1 AS NUMERO_PARCELA, "
                    "RECEBER.NOSSO_NUMERO AS NN_R FROM BOLETOS, RECEBER WHERE RECEBER.BOLETO_REFERENCIA = "
                    "BOLETOS.LANCAMENTO AND BOLETOS.lancamento = :wCOD AND  BOLETOS.EXCLUIDO = FALSE") +
                      restricao + S(" ORDER BY RECEBER.VENCIMENTO, RECEBER.LANCAMENTO"),
                  {{S("wCOD"), lancamento}});
}

// The document number the title carries: a sale's installment, or the boleto itself.
QString DocumentoTitulo(const db::Result& bol, int i, const db::Result& t, int j) {
    // Installment 3 of sale 1520 gives `1520-3`; a boleto without a sale and with `lancamento` 88
    // gives `88` for each of its titles.
    const qint64 venda = bol.integerOr(i, S("numero_venda"), 0);
    if (venda > 0)
        return QString::number(venda) + u'-' + QString::number(t.integerOr(j, S("numero_parcela"), 0));
    return QString::number(bol.integerOr(i, S("lancamento"), 0));
}

// Row `i` is the account's first boleto, and its layout and beneficiary data serve the whole
// account. An unknown bank or layout throws, which undoes a remittance run in progress.
void PreparaConta(db::Connection& c, TContaBoletos& conta, const db::Result& bol, int i) {
    const auto banco =
        c.exec(S("SELECT NOME_BANCO FROM contas WHERE CODIGO = :wCOD"), {{S("wCOD"), conta.codigo}});
    conta.nomeBanco = banco.rows() ? banco.text(0, S("nome_banco")) : QString();
    const QString layout = bol.text(i, S("layout"));
    if (!conta.componente.EscolheBancoLayout(conta.nomeBanco, layout))
        throw Failure(S("Banco ou layout de boleto não reconhecido na conta %1: %2 %3")
                          .arg(conta.codigo)
                          .arg(conta.nomeBanco.trimmed(), layout.trimmed()));
    boleto::BancoSuportado(conta.componente.TipoCobranca, conta.nomeBanco);
    boleto::ConfiguraCedente(conta.componente, boleto::MembroCedente::Remessa,
                             boleto::CedenteDaLinha(bol, i));
}

} // namespace

db::Result CarregaBoletos(db::Connection& c, TVisaoBoletos visao) {
    QString sql = S("SELECT distinct boletos.* FROM BOLETOS, RECEBER WHERE RECEBER.BOLETO_REFERENCIA = "
                    "BOLETOS.LANCAMENTO AND RECEBER.GERAR_BOLETO = 'S' AND BOLETOS.EXCLUIDO = FALSE ");
    if (visao == TVisaoBoletos::NaoGerados)
        sql +=
            S(" AND RECEBER.RECEBIDO = 'N' AND RECEBER.BOLETO_GERADO = 'N' AND BOLETOS.REMESSA_GERADA = 'N' "
              "order by boletos.lancamento");
    else if (visao == TVisaoBoletos::Gerados)
        sql += S(
            " AND RECEBER.BOLETO_GERADO = 'S' AND BOLETOS.REMESSA_GERADA = 'S'  order by boletos.lancamento");
    else
        sql += S(" order by boletos.lancamento");
    return c.exec(sql);
}

std::vector<TContaBoletos> MontaContasBoletos(db::Connection& c, const std::vector<qint64>& lancamentos,
                                              std::optional<qint64> numeroRemessa, const QDateTime& agora,
                                              const std::function<void()>& avanca) {
    // The ordinality keeps the caller's order inside each account: for 30, 10, 20, with 10 on
    // account 1 and the others on account 2, the rows come as 10, 30, 20. The test on
    // `codigo_conta` drops a null account too.
    const auto bol =
        c.exec(S("SELECT b.* FROM boletos b JOIN unnest(CAST(:pL AS bigint[])) WITH ORDINALITY AS "
                 "u(lancamento, ordem) ON u.lancamento = b.lancamento WHERE b.codigo_conta > 0 "
                 "ORDER BY b.codigo_conta, u.ordem"),
               {{S("pL"), ListaLancamentos(lancamentos)}});
    std::vector<TContaBoletos> contas;
    std::vector<qint64> enviados;
    for (int i = 0; i < bol.rows(); ++i) {
        const qint64 codigo = bol.integerOr(i, S("codigo_conta"), 0);
        // The rows are sorted by account, so comparing with the last entry finds where a new one
        // begins; without that order an account could be set up twice.
        if (contas.empty() || contas.back().codigo != codigo) {
            contas.emplace_back();
            contas.back().codigo = codigo;
            PreparaConta(c, contas.back(), bol, i);
        }
        TContaBoletos& conta = contas.back();
        const qint64 lancamento = bol.integerOr(i, S("lancamento"), 0);
        conta.boletos.push_back(lancamento);
        const db::Result t = TitulosBoleto(c, bol, i, numeroRemessa.has_value());
        const boleto::DadosBoleto dados = boleto::DadosDaLinha(bol, i);
        const bool agrupado = bol.flag(i, S("gerar_um_boleto")).value_or(false);
        for (int j = 0; j < t.rows(); ++j) {
            boleto::ValoresTitulo v;
            v.vencimento = t.date(j, S("vencimento")).value_or(QDate());
            v.emissao = t.date(j, S("emissao")).value_or(QDate());
            v.valor = t.decimal(j, S("valor")).value_or(Decimal());
            v.numeroDocumento = DocumentoTitulo(bol, i, t, j);
            v.parcela = agrupado ? 1 : int(t.integerOr(j, S("numero_parcela"), 1));
            v.totalParcelas = int(bol.integerOr(i, S("parcela_fim"), 1));
            v.nossoNumero = t.integerOr(j, S("nn_r"), 0);
            boleto::PreencheTitulo(conta.componente, dados, v, agora);
            if (avanca)
                avanca();
        }
        // A boleto that gave no title stays in `conta.boletos` but is not marked again.
        if (t.rows() > 0)
            enviados.push_back(lancamento);
    }
    // Done after the loop, so no mark changes what `TitulosBoleto` filters on while titles are
    // still being read.
    if (numeroRemessa)
        MarcaBoletosEnviados(c, enviados, *numeroRemessa);
    return contas;
}

// The file names do not carry the account, so two accounts of one bank would overwrite each other
// in the month folder; account 12 then gets a sub-folder `12`.
QString PastaContaBoletos(const QString& pastaBancos, const QString& tipo, const TContaBoletos& conta,
                          bool bancoRepetido, const QDate& data) {
    const QString mes = boleto::PastaMensal(pastaBancos, tipo, conta.nomeBanco, data);
    return bancoRepetido ? QDir(mes).filePath(QString::number(conta.codigo)) : mes;
}

TRemessaGerada GeraRemessaBoletos(db::Connection& c, const std::vector<qint64>& lancamentos,
                                  const QString& pastaBancos, const QDateTime& agora,
                                  const std::function<void()>& avanca) {
    // The run's own folder beside the final ones, so that the move after the commit stays on one
    // file system and nothing half-written ever sits where the bank's files are picked up.
    QTemporaryDir temporaria(QDir(pastaBancos).filePath(S("remessa-em-curso-XXXXXX")));
    if (!temporaria.isValid())
        throw Failure(S("Não foi possível criar a pasta temporária da remessa em %1: %2")
                          .arg(pastaBancos, temporaria.errorString()));
    // `r` and `movimentos` live outside the booking's lambda, which can run more than once, so it
    // must reset both at its start. `avanca` is called again for the titles of a repeated run.
    TRemessaGerada r;
    std::vector<std::pair<QString, QString>> movimentos; // from the run's folder to the final one
    db::runBooking(c, db::Isolation::Serializable, [&](db::Transaction& tx) {
        // A run that starts over writes its files again from nothing.
        for (const auto& [origem, destino] : movimentos)
            QFile::remove(origem);
        movimentos.clear();
        r = TRemessaGerada{};
        tx.lock({S("boletos")});
        tx.lock({S("remessas")});
        // The row goes in first because the marks and the file names need its number; the count
        // starts at 0 and is filled in at the end of the booking.
        r.numero = c.exec(S("INSERT INTO remessas (data_gerado, hora_gerado, total_boletos_gerados) VALUES "
                            "(:pD, :pH, 0) RETURNING lancamento"),
                          {{S("pD"), agora.date()}, {S("pH"), agora.time()}})
                       .integerOr(0, S("lancamento"), 0);
        std::vector<TContaBoletos> contas = MontaContasBoletos(c, lancamentos, r.numero, agora, avanca);
        std::vector<std::pair<const boleto::Componente*, QString>> pdfs;
        std::map<QString, int> porBanco;
        // Accounts without titles count too: accounts 3 and 7 on one bank name give 2, and each
        // uses a sub-folder.
        for (const TContaBoletos& k : contas)
            ++porBanco[k.nomeBanco];
        for (const TContaBoletos& k : contas) {
            if (k.componente.ListadeBoletos.empty())
                continue;
            r.titulos += int(k.componente.ListadeBoletos.size());
            const bool repetido = porBanco[k.nomeBanco] > 1;
            // All accounts share the run's folder, where their remittance files would have the
            // same name; the prefix keeps them apart, as `3-` and `7-`, and is dropped in the
            // final path.
            const QString base = QString::number(k.codigo) + u'-';
            const QString rem = temporaria.filePath(base + boleto::NomeArquivoRemessa(r.numero));
            boleto::GeraRemessa(k.componente, r.numero, agora.date(), rem);
            movimentos.emplace_back(
                rem, QDir(PastaContaBoletos(pastaBancos, S("Remessa"), k, repetido, agora.date()))
                         .filePath(boleto::NomeArquivoRemessa(r.numero)));
            const QString nomePdf =
                QString::number(r.numero) + u'_' + boleto::NomeMes(agora.date()) + S(".pdf");
            const QString pdf = temporaria.filePath(base + nomePdf);
            pdfs.emplace_back(&k.componente, pdf);
            movimentos.emplace_back(
                pdf,
                QDir(PastaContaBoletos(pastaBancos, S("Pdf"), k, repetido, agora.date())).filePath(nomePdf));
        }
        // Each account's PDF is laid out and written on a thread of its own: the pages, not the
        // database, are most of a large run's time, and the locks are held meanwhile.
        std::vector<std::future<void>> escritas;
        for (const auto& [componente, arquivo] : pdfs)
            escritas.push_back(std::async(
                std::launch::async, [componente, arquivo] { boleto::GeraPDFBoletos(*componente, arquivo); }));
        // `get` waits and rethrows a thread's failure, which undoes the booking. The other futures
        // still wait for their threads when destroyed, and `escritas`, declared last, goes before
        // `contas`, so no thread outlives the component it points to. `contas` must not grow once
        // those pointers are taken.
        for (std::future<void>& e : escritas)
            e.get();
        c.exec(S("UPDATE remessas SET total_boletos_gerados = :pT WHERE lancamento = :pN"),
               {{S("pT"), r.titulos}, {S("pN"), r.numero}});
    });
    QStringList falhas;
    for (const auto& [origem, destino] : movimentos) {
        QDir().mkpath(QFileInfo(destino).absolutePath());
        // `QFile::rename` does not replace an existing file, so one of the same name is removed
        // first.
        QFile::remove(destino);
        if (QFile::rename(origem, destino))
            r.arquivos << destino;
        else
            falhas << QFileInfo(destino).fileName();
    }
    if (!falhas.isEmpty()) {
        // Otherwise the folder would be deleted when the exception leaves this function, with the
        // only copies of the unmoved files.
        temporaria.setAutoRemove(false);
        throw Failure(
            S("A remessa %1 foi gravada, mas os arquivos %2 não puderam ser movidos para as pastas dos "
              "bancos. Eles estão em: %3")
                .arg(r.numero)
                .arg(falhas.join(S(", ")), QDir::toNativeSeparators(temporaria.path())));
    }
    return r;
}

// Date and time follow each other without a space, as `dd/MM/yyyyHH:mm:ss`.
QString HistoricoExclusao(const QString& usuario, const QDateTime& agora) {
    return S("Excluido por :") + usuario + S(" Data: ") + agora.date().toString(S("dd/MM/yyyy")) +
           agora.time().toString(S("HH:mm:ss"));
}

void ExcluiBoletoRemessa(db::Connection& c, qint64 lancamento, const QString& historico) {
    db::runBooking(c, db::Isolation::Serializable, [&](db::Transaction& tx) {
        // This mode keeps other writers out while plain reads go on. `boletos` is locked first
        // here as in the remittance run, so the two queue on that table.
        tx.lock({S("boletos")}, S("SHARE ROW EXCLUSIVE"));
        tx.lock({S("receber")}, S("SHARE ROW EXCLUSIVE"));
        ExcluiBoleto(c, lancamento, historico);
    });
}

// The customer is reached through the receivables; a boleto of several would give a row for each,
// so one is taken.
QString EmailClienteBoleto(db::Connection& c, qint64 lancamento) {
    const auto r = c.exec(S("select clientes.email from clientes, receber where receber.codigo_cliente = "
                            "clientes.codigo and receber.boleto_referencia = :nCod limit 1"),
                          {{S("nCod"), lancamento}});
    return r.rows() ? r.text(0, S("email")).trimmed() : QString();
}

QString NomeFantasiaEmpresa(db::Connection& c, int estacao) {
    const auto r =
        c.exec(S("select emitente_nomefantasia from parametros_nota where estacao = :pEst order by loja "
                 "limit 1"),
               {{S("pEst"), estacao}});
    return r.rows() ? r.text(0, S("emitente_nomefantasia")) : QString();
}

} // namespace tulvar::payables

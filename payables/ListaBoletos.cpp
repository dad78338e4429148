/*
 * Finds open receivables without a boleto and turns the picked ones into boletos. A filter goes
 * through ConfereFiltro before ReceberSemBoleto builds its query from it, and LinhaDoReceber turns
 * result rows into list entries. CriaBoletosLista then checks the bank, and inside one booking
 * locks the tables, reads the picked rows again, creates each boleto and adds its title to a
 * working component. The caller's component is replaced only after the booking has ended well.
 */
#include "payables/ListaBoletos.h"

#include "platform/boleto/Bancos.h"
#include "platform/boleto/Titulos.h"
#include "platform/core/Clock.h"
#include "platform/core/Failure.h"
#include "platform/db/Booking.h"
#include "pos/BoletosLancamento.h"

#include <QStringList>

#include <algorithm>

namespace tulvar::payables {

namespace {

QString S(const char* t) {
    return QString::fromUtf8(t);
}

// Writes the numbers as a PostgreSQL array literal for a single bound parameter: 7 and 12 give
// "{7,12}", an empty list "{}".
QString Lista(const std::vector<TLinhaListaBoleto>& l) {
    QStringList v;
    for (const TLinhaListaBoleto& x : l)
        v << QString::number(x.lancamento);
    return u'{' + v.join(u',') + u'}';
}

} // namespace

std::optional<TRecusaFiltro> ConfereFiltro(const TFiltroListaBoletos& f) {
    if (f.datas == TDatasReceber::Periodo) {
        // An empty end counts as one before the start.
        if ((f.de && !f.ate) || (f.de && f.ate && *f.ate < *f.de))
            return TRecusaFiltro{S("Período incorreto!"), TCampoFiltro::De};
        // Reached with no start date, whether or not an end was given; a start without an end was
        // already refused above as an incorrect period.
        if (!f.de)
            return TRecusaFiltro{S("Período não foi informado!"), TCampoFiltro::De};
    }
    if (f.receitasFixas && !f.departamento)
        return TRecusaFiltro{S("Código departamento não foi informado!"), TCampoFiltro::Departamento};
    return std::nullopt;
}

// Expects a filter that ConfereFiltro accepted: the fallback values below only unwrap the
// optionals and are not meant as real criteria.
db::Result ReceberSemBoleto(db::Connection& c, const TFiltroListaBoletos& f) {
    QString sql = S("select r.* from receber r ");
    db::Params p;
    // The table is joined by the conditions added further down under the same flag. Both parts
    // must stay together, or every receivable would pair with every contract.
    if (f.receitasFixas)
        sql += S(", receitasfixas rf ");
    sql += S("where r.recebido = 'N' and r.gerar_boleto = 'N' ");
    if (f.cliente) {
        sql += S("and r.codigo_cliente = :wCOD ");
        p.append({S("wCOD"), *f.cliente});
    }
    if (f.datas == TDatasReceber::Periodo) {
        // Both ends of the period are included, and the same two parameters serve either date
        // column.
        sql += f.porEmissao ? S("and r.emissao between :De and :Ate ")
                            : S("and r.vencimento between :De and :Ate ");
        p.append({S("De"), f.de.value_or(QDate())});
        p.append({S("Ate"), f.ate.value_or(QDate())});
    } else if (f.datas == TDatasReceber::Vencidas) {
        // The program's day, the one every other date of the screen is taken from.
        sql += S("AND (r.vencimento <= :hoje) ");
        p.append({S("hoje"), Clock::today()});
    }
    if (f.receitasFixas) {
        sql += S("AND r.id_receitafixa = rf.id AND rf.codigo_departamento = :wRF ");
        p.append({S("wRF"), f.departamento.value_or(0)});
        if (f.selecao == TSelecaoReceitas::Ativas)
            sql += S("AND rf.ativo = 'S' ");
        else if (f.selecao == TSelecaoReceitas::Desativas)
            sql += S("AND rf.ativo = 'N' ");
    }
    // The number last, so that rows alike in the three keep one order from run to run.
    sql += S("ORDER BY r.codigo_cliente, r.vencimento, r.emissao, r.lancamento");
    return c.exec(sql, p);
}

TLinhaListaBoleto LinhaDoReceber(const db::Result& r, int linha) {
    TLinhaListaBoleto l;
    l.lancamento = r.integerOr(linha, S("lancamento"), 0);
    l.codigoCliente = r.integerOr(linha, S("codigo_cliente"), 0);
    l.nomeCliente = r.text(linha, S("nome_cliente"));
    l.emissao = r.date(linha, S("emissao")).value_or(QDate());
    l.abc = r.text(linha, S("abc"));
    l.vencimento = r.date(linha, S("vencimento")).value_or(QDate());
    l.documento = r.integerOr(linha, S("documento"), 0);
    l.valor = r.decimalOr(linha, S("valor"));
    return l;
}

bool ListaDeVariosClientes(const std::vector<TLinhaListaBoleto>& lista) {
    // On an empty list the lambda is never called, so front() is not touched and the answer is
    // false.
    return std::any_of(lista.begin(), lista.end(), [&](const TLinhaListaBoleto& l) {
        return l.codigoCliente != lista.front().codigoCliente;
    });
}

QString ConfereContaBoleto(db::Connection& c, const TConfiguracaoBoleto& k) {
    if (!k.codigoConta)
        throw Failure(S(kSelecioneContaBoleto));
    const auto conta =
        c.exec(S("SELECT nome_banco FROM contas WHERE codigo = :wCOD"), {{S("wCOD"), *k.codigoConta}});
    if (conta.isEmpty())
        throw Failure(S("A conta bancária do boleto não foi encontrada."));
    const QString banco = conta.text(0, 0);
    // A throwaway component tries the bank and layout, so that an unknown pair is refused before a
    // table is locked or a row written.
    boleto::Componente prova;
    if (!prova.EscolheBancoLayout(banco, k.layout))
        throw Failure(S(pos::kBancoLayoutDesconhecido) + banco + u' ' + k.layout);
    boleto::BancoSuportado(prova.TipoCobranca, banco);
    return banco;
}

namespace {

// The picked receivables as they stand under the locks, in the list's order; refused, naming the
// first, when one was received, deleted or put on a boleto since it was picked.
std::vector<TLinhaListaBoleto> ReleEscolhidas(db::Connection& c,
                                              const std::vector<TLinhaListaBoleto>& lista) {
    // The rows come back in no set order and may be fewer than asked for, so each listed number is
    // searched for in the result. A number that is absent stops the whole booking.
    const auto r = c.exec(S("SELECT * FROM receber WHERE lancamento = ANY(CAST(:pL AS bigint[])) AND "
                            "recebido = 'N' AND gerar_boleto = 'N'"),
                          {{S("pL"), Lista(lista)}});
    std::vector<TLinhaListaBoleto> lidas;
    for (const TLinhaListaBoleto& l : lista) {
        int achada = -1;
        for (int i = 0; i < r.rows() && achada < 0; ++i)
            if (r.integerOr(i, S("lancamento"), 0) == l.lancamento)
                achada = i;
        if (achada < 0)
            throw Failure(S("A conta à receber Nº %1 (%2) foi alterada em outra estação depois de escolhida: "
                            "foi recebida, excluída ou já está em um boleto. Nenhum boleto foi gerado.")
                              .arg(l.lancamento)
                              .arg(l.nomeCliente));
        lidas.push_back(LinhaDoReceber(r, achada));
    }
    return lidas;
}

// The new boleto row's settings, payer and beneficiary, and its title in the component.
void AdicionaTitulo(db::Connection& c, boleto::Componente& componente, const TBoletoCriado& criado,
                    boleto::ValoresTitulo v, const QDateTime& agora) {
    // The row CriaBoleto has just written is read back, so the title is filled from the stored
    // settings and not from the request.
    const auto bol =
        c.exec(S("SELECT * FROM boletos WHERE lancamento = :wL"), {{S("wL"), criado.lancamento}});
    boleto::ConfiguraCedente(componente, boleto::MembroCedente::ListaBoletos, boleto::CedenteDaLinha(bol));
    v.numeroDocumento = QString::number(criado.lancamento);
    v.parcela = 1;
    v.totalParcelas = 1;
    // Relies on CriaBoleto having returned at least one number; front() on an empty list is
    // undefined.
    v.nossoNumero = criado.nossosNumeros.front();
    boleto::PreencheTitulo(componente, boleto::DadosDaLinha(bol), v, agora);
}

} // namespace

std::vector<TBoletoCriado> CriaBoletosLista(db::Connection& c, const TPedidoBoletos& p,
                                            boleto::Componente& componente, const QDateTime& agora) {
    if (p.lista.empty())
        throw Failure(S("Lista de boletos á serem gerados está vazia, impossível continuar!"));
    const QString banco = ConfereContaBoleto(c, p.configuracao);
    std::vector<TBoletoCriado> criados;
    boleto::Componente novo;
    db::runBooking(c, db::Isolation::Serializable, [&](db::Transaction& tr) {
        // ACCESS EXCLUSIVE keeps even readers out until the transaction ends. SHARE ROW EXCLUSIVE
        // on `receber` lets plain reads go on but holds back writers, so the receivables checked
        // below cannot change before the commit.
        tr.lock({S("boletos"), S("nosso_numero")}, S("ACCESS EXCLUSIVE"));
        tr.lock({S("receber")}, S("SHARE ROW EXCLUSIVE"));
        // Afresh on every run: a run the database undid leaves no title behind.
        criados.clear();
        // Each run starts from a copy of the caller's component, which stays as it was if the
        // booking fails.
        novo = componente;
        novo.ListadeBoletos.clear();
        if (!novo.EscolheBancoLayout(banco, p.configuracao.layout))
            throw Failure(S(pos::kBancoLayoutDesconhecido) + banco + u' ' + p.configuracao.layout);
        novo.DirLogo = p.pastaLogos;
        const std::vector<TLinhaListaBoleto> lidas = ReleEscolhidas(c, p.lista);
        TNovoBoleto b;
        b.configuracao = p.configuracao;
        if (p.agrupado) {
            b.agrupado = true;
            b.vencimento = p.vencimento;
            b.emissao = p.emissao;
            boleto::ValoresTitulo v;
            v.vencimento = p.vencimento;
            v.emissao = p.emissao;
            for (const TLinhaListaBoleto& l : lidas) {
                b.receber.push_back(l.lancamento);
                // The total adds the values read under the locks, not those of the list: 100.00
                // and 50.50 make one title of 150.50.
                v.valor += l.valor;
            }
            // The boleto must exist before its title, because AdicionaTitulo looks it up by its
            // number.
            criados.push_back(CriaBoleto(c, b, p.empresa));
            AdicionaTitulo(c, novo, criados.back(), v, agora);
            // Leaves only this run of the booking's function; the commit and the hand-over to the
            // caller still follow.
            return;
        }
        for (const TLinhaListaBoleto& l : lidas) {
            // Assigned, not appended: `b` is reused across the loop and each boleto must carry
            // just its own receivable.
            b.receber = {l.lancamento};
            criados.push_back(CriaBoleto(c, b, p.empresa));
            boleto::ValoresTitulo v;
            v.vencimento = l.vencimento;
            v.emissao = l.emissao;
            v.valor = l.valor;
            AdicionaTitulo(c, novo, criados.back(), v, agora);
        }
    });
    // Reached only when the booking did not throw, so the titles handed over belong to the run
    // that was kept.
    componente = std::move(novo);
    return criados;
}

} // namespace tulvar::payables

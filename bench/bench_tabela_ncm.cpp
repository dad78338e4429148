// The NCM table reloaded from a state file of 12,000 rows (bench_tabela_ncm [rows]): the file read
// and every row replaced in one transaction, against psql's COPY of the same rows into a table like
// `ncm` on the same server, each the median of several runs. The reload must take at most three
// times the COPY; the program exits 1 otherwise.
#include "nfe/TabelaNCM.h"
#include "tests/support/TestDatabase.h"

#include "Pgbench.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace tulvar;

namespace {

QByteArray ArquivoEstado(int linhas) {
    QByteArray b = "codigo;ex;tipo;descricao;nacionalfederal;importadosfederal;estadual;municipal;"
                   "vigenciainicio;vigenciafim;chave;versao;fonte\n";
    for (int i = 0; i < linhas; ++i)
        b += QByteArray::number(10000000 + i) + ';' + (i % 7 == 0 ? "01" : "") +
             ";0;Mercadoria de teste numero " + QByteArray::number(i) +
             " com a descricao longa como as da tabela;13.45;15.45;18.00;0.00;01/01/2026;30/06/2026;A1B2C3;"
             "24.2.B;IBPT/empresometro.com.br\n";
    return b;
}

double Mediana(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int linhas = argc > 1 ? QByteArray(argv[1]).toInt() : 12000;
    constexpr int kVezes = 7;
    test::TestDatabase db;
    db::Connection& c = db.conn();
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(QStringLiteral("SP.csv"));
    {
        QFile f(arquivo);
        if (!f.open(QIODevice::WriteOnly) || f.write(ArquivoEstado(linhas)) < 0)
            return 2;
    }

    std::vector<double> recarga, leitura;
    for (int i = 0; i < kVezes; ++i) {
        QElapsedTimer t;
        t.start();
        const auto tabela = nfe::LeArquivoTabelaIBPT(arquivo);
        if (!tabela || tabela->itens.size() != linhas)
            return 2;
        leitura.push_back(double(t.nsecsElapsed()) / 1e6);
        nfe::CarregaTabelaNCM(c, *tabela, {});
        recarga.push_back(double(t.nsecsElapsed()) / 1e6);
    }

    // The baseline: the same rows, already in COPY's own form, into a like table.
    c.exec(QStringLiteral("create table ncm_copia (like ncm including all)"));
    const QString copia = pasta.filePath(QStringLiteral("copia.txt"));
    {
        QFile f(copia);
        if (!f.open(QIODevice::WriteOnly))
            return 2;
        const auto r =
            c.exec(QStringLiteral("select versao, ncm, ex, descricao, aliq_nac, aliq_imp, paliq_est, "
                                  "paliq_mun from ncm order by pk"));
        for (int i = 0; i < r.rows(); ++i) {
            QStringList campos;
            for (int k = 0; k < r.columns(); ++k)
                campos << (r.isNull(i, k) ? QStringLiteral("\\N") : r.text(i, k));
            f.write(campos.join(u'\t').toUtf8() + '\n');
        }
    }
    std::vector<double> copy;
    const QRegularExpression tempo(QStringLiteral("Time: ([0-9.]+) ms"));
    for (int i = 0; i < kVezes; ++i) {
        const QString saida = bench::RodaPg(
            "psql", db.settings(),
            {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-v"),
             QStringLiteral("ON_ERROR_STOP=1"), QStringLiteral("-c"), QStringLiteral("\\timing on"),
             QStringLiteral("-c"), QStringLiteral("begin"), QStringLiteral("-c"),
             QStringLiteral("delete from ncm_copia"), QStringLiteral("-c"),
             QStringLiteral("\\copy ncm_copia (versao, ncm, ex, descricao, aliq_nac, aliq_imp, paliq_est, "
                            "paliq_mun) from '%1'")
                 .arg(copia),
             QStringLiteral("-c"), QStringLiteral("commit")});
        // psql times each command: the delete, the COPY and the commit, as the reload does all three.
        double soma = 0;
        for (auto m = tempo.globalMatch(saida); m.hasNext();)
            soma += m.next().captured(1).toDouble();
        copy.push_back(soma);
    }
    const double r = Mediana(recarga), b = Mediana(copy);
    std::printf("recarga da tabela NCM (%d linhas): mediana %.1f ms, dos quais a leitura do arquivo %.1f ms\n"
                "COPY das mesmas linhas: mediana %.1f ms\nrazão: %.2f (limite 3)\n",
                linhas, r, Mediana(leitura), b, r / b);
    return r <= 3 * b ? 0 : 1;
}

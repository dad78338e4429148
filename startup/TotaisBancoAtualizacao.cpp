#include "startup/TotaisBancoAtualizacao.h"

namespace tulvar::startup {

namespace {

QString S(const char* s) {
    return QString::fromUtf8(s);
}

// An entry's share of its account's total, as the balance counts it: a cleared, not deleted
// credit adds its amount, a debit takes it off, anything else nothing. `r` is old or new.
QString Parcela(const char* r) {
    return S("case when %1.codigo_conta is not null and %1.baixa = 'S' and %1.excluido = false then case "
             "%1.debito_credito when 'C' then coalesce(%1.valor, 0) when 'D' then -coalesce(%1.valor, 0) "
             "end end")
        .arg(QLatin1String(r));
}

// What an entry's change adds to its account's total (or takes off, with `sinal` "-").
QString Soma(const char* r, const char* sinal) {
    return S("    parcela := %1;\n"
             "    if parcela is not null then\n"
             "      insert into totais_lancamentos_banco (codigo_conta, total) values (%2.codigo_conta, "
             "%3parcela)\n"
             "        on conflict (codigo_conta) do update set total = totais_lancamentos_banco.total + "
             "excluded.total;\n"
             "    end if;\n")
        .arg(Parcela(r), QLatin1String(r), QLatin1String(sinal));
}

} // namespace

void GaranteTotaisLancamentosBanco(db::Connection& c) {
    // Only when missing: creating the trigger waits for every other station's writes of entries.
    const QString existe =
        S("select 1 from pg_trigger t join pg_class r on r.oid = t.tgrelid where r.relname = "
          "'lancamentos_banco' and r.relnamespace = cast(current_schema() as regnamespace) and t.tgname = "
          "'lancamentos_banco_totais'");
    if (!c.exec(existe).isEmpty())
        return;
    db::Transaction t(c, db::Isolation::ReadCommitted);
    t.lock({S("lancamentos_banco")});
    if (!c.exec(existe).isEmpty())
        return; // another station made it meanwhile
    c.execBatch(
        S("create table if not exists totais_lancamentos_banco (codigo_conta integer primary key, total "
          "numeric not null default 0);"
          "delete from totais_lancamentos_banco;"
          "insert into totais_lancamentos_banco (codigo_conta, total) select codigo_conta, sum(parcela) from "
          "(select codigo_conta, %1 as parcela from lancamentos_banco l) e where parcela is not null group "
          "by codigo_conta;"
          "create or replace function totaliza_lancamentos_banco() returns trigger language plpgsql as $$\n"
          "declare parcela numeric;\n"
          "begin\n"
          "  if tg_op = 'TRUNCATE' then\n"
          "    delete from totais_lancamentos_banco;\n"
          "    return null;\n"
          "  end if;\n"
          "  if tg_op <> 'INSERT' then\n%2"
          "  end if;\n"
          "  if tg_op <> 'DELETE' then\n%3"
          "  end if;\n"
          "  return null;\n"
          "end $$;"
          "drop trigger if exists lancamentos_banco_totais_truncate on lancamentos_banco;"
          "create trigger lancamentos_banco_totais after insert or delete or update of codigo_conta, baixa, "
          "excluido, debito_credito, valor on lancamentos_banco for each row execute function "
          "totaliza_lancamentos_banco();"
          "create trigger lancamentos_banco_totais_truncate after truncate on lancamentos_banco for each "
          "statement execute function totaliza_lancamentos_banco();")
            .arg(Parcela("l"), Soma("old", "-"), Soma("new", "")));
    t.commit();
}

} // namespace tulvar::startup

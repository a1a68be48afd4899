-- Views over the ERP tables, created after every table exists.

-- The warehouses as the material lookups list them. Screens filter it by CODIGO_EMPRESA.
CREATE VIEW NORDA_MAT.V_ALMOXARIFADO AS
SELECT A.CODIGO_ALMOXARIFADO,
       A.CODIGO_EMPRESA,
       A.DESCRICAO
  FROM NORDA_MAT.ALMOXARIFADO A;

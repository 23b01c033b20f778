// Node runs of the unit tests: the process's environment as the program's (getenv).
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function() {
  for (var name in process.env) ENV[name] = process.env[name];
});
